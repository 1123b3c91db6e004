/*
 * Keeps the texts and rules of the two editions in constant tables and hands out references to
 * them. The tables are fixed at compile time and live as long as the program, so a caller may keep
 * the reference.
 */
#include "edition/edition.h"

namespace tolma {

namespace {

// The test text leaves out the tear line's closing blank, so a line that has lost it still
// matches. Neither edition's test text occurs in the other's tear line.
constexpr Identity kDosIdentity{
    .tearLine = "-!- TOLMA v1.20 ",
    .tearTest = "-!- TOLMA v1.20",
    .pidText = "TAG: TOLMA v1.20",
    .closingLine = "|07Thanks for using TOLMA|15....",
    .usageProgram = "TOLMA.EXE",
    .bannerVersion = "|15TOLMA |07v|151|07.|1520",
};

constexpr Identity kWin32Identity{
    .tearLine = "-!- TOLMA/W32 v1.20 ",
    .tearTest = "-!- TOLMA/W32 v1.20",
    .pidText = "TAG: TOLMA/W32 v1.20",
    .closingLine = "|07Thanks for using TOLMA/WIN32|15....",
    .usageProgram = "TOLMA32.EXE",
    .bannerVersion = "|15TOLMA|15/W32 |07v|151|07.|1520",
};

constexpr EditionRules kDosRules{
    .integerBits = 16,
    .pipeCodes = PipeCodes::Classic,
    .tabEndsField = false,
    .lineClear = LineClear::ToLineEnd,
    .seedSource = SeedSource::TimeOfDay,
    .moveRule = MoveRule::RenameNeverReplaces,
    .brightBackgrounds = false,
};

constexpr EditionRules kWin32Rules{
    .integerBits = 32,
    .pipeCodes = PipeCodes::Extended,
    .tabEndsField = true,
    .lineClear = LineClear::WithBlanks,
    .seedSource = SeedSource::TickCount,
    .moveRule = MoveRule::CopyOver,
    .brightBackgrounds = true,
};

}  // namespace

// A value other than Win32 gets the DOS table.
const Identity& IdentityOf(Edition edition) {
    return edition == Edition::Win32 ? kWin32Identity : kDosIdentity;
}

const EditionRules& RulesOf(Edition edition) {
    return edition == Edition::Win32 ? kWin32Rules : kDosRules;
}

}  // namespace tolma
