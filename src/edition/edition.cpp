/*
 * Keeps one table of texts and one table of rules for each edition and hands out references to
 * them. The tables are constants with static storage, so a caller may hold a returned reference
 * for the whole run.
 */
#include "edition/edition.h"

namespace tolma {

namespace {

// The texts are matched to the fields of Identity by position, and they share one type, so two
// swapped lines would still compile. The first text is the second plus a blank.
constexpr Identity kDosIdentity{
    "-!- TOLMA v1.20 ",
    "-!- TOLMA v1.20",
    "TAG: TOLMA v1.20",
    "|07Thanks for using TOLMA|15....",
    "|14Usage: |04TOLMA.EXE |15<|07name of message file|15> |15[|07switch|15]",
    "|15TOLMA |07v|151|07.|1520",
};

constexpr Identity kWin32Identity{
    "-!- TOLMA/W32 v1.20 ",
    "-!- TOLMA/W32 v1.20",
    "TAG: TOLMA/W32 v1.20",
    "|07Thanks for using TOLMA/WIN32|15....",
    "|14Usage: |04TOLMA32.EXE |15<|07name of message file|15> |15[|07switch|15]",
    "|15TOLMA|15/W32 |07v|151|07.|1520",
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

const Identity& IdentityOf(Edition edition) {
    return edition == Edition::Win32 ? kWin32Identity : kDosIdentity;
}

const EditionRules& RulesOf(Edition edition) {
    return edition == Edition::Win32 ? kWin32Rules : kDosRules;
}

}  // namespace tolma
