/*
 * Lets the user choose the tagline file from up to 26 lettered *.TAG files in TagPath, or type its
 * name. The choice goes to CurrentTagFile, and ESC or a letter without a file leaves that as it
 * was. The rows are counted from the selection row, which moves with the spell checker setting, so
 * the layout shifts as a whole. PickTagFile tidies the screen afterwards, whatever was chosen.
 */
#include <string>
#include <vector>

#include "base/keys.h"
#include "console/input_field.h"
#include "console/pipe_write.h"
#include "files/file_ops.h"
#include "platform/host.h"
#include "tags/dialog_steps.h"

namespace tolma {

namespace {

constexpr std::size_t kTagSlots = 26;
constexpr int kSlotColumns[4] = {4, 22, 40, 58};
// "A) " and a name fit in the 18 cells up to the next column.
constexpr std::size_t kSlotNameRoom = 15;

std::vector<std::string> FindTagFiles(const RunState& state) {
    std::vector<std::string> names;
    platform::FindFiles(HostForm(state.config.TagPath, state.console.hostText()), "*.TAG",
                        [&](std::string_view name) {
                            if (names.size() < kTagSlots) names.emplace_back(name);
                        });
    return names;
}

void DrawTagSlots(Console& console, const std::vector<std::string>& names, int selection) {
    for (std::size_t k = 0; k < kTagSlots; ++k) {
        // Letters run down in columns of seven: Z is k = 25, so column index 3 (58) and row
        // selection + 6. The last column holds just five, which leaves the two rows below it for
        // ESC and SPACE.
        console.GotoXY(kSlotColumns[k / 7], selection + 2 + static_cast<int>(k % 7));
        PipeWrite(console, std::string("|07") + static_cast<char>('A' + k) + "|15) |07");
        if (k < names.size()) WriteName(console, names[k], kSlotNameRoom);
    }
    console.GotoXY(58, selection + 7);
    PipeWrite(console, "|07ESC |15- |07No Change");
    console.GotoXY(58, selection + 8);
    PipeWrite(console, "|07SPACE |15- |07Other");
    console.GotoXY(1, selection + 10);
    PipeWrite(console, "|15Enter Your Selection|07: ");
}

void ChooseTagSlot(RunState& state, const std::vector<std::string>& names, int selection) {
    for (;;) {
        std::uint8_t key = UpCase(ReadCharKey(state.console));
        if (key == kEscKey) return;
        if (key == ' ') {
            AskTagFileName(state, 1, selection + 10);
            return;
        }
        if (key >= 'A' && key <= 'Z') {
            std::size_t slot = key - 'A';
            // The slot is checked against the list because all 26 letters are drawn and accepted,
            // even when fewer files were found.
            if (slot < names.size())
                state.tags.CurrentTagFile =
                    HostForm(state.config.TagPath, state.console.hostText()) + names[slot];
            return;
        }
    }
}

// Offers the tagline files of the tagline directory, or a name prompt when
// there is no directory or nothing in it.
void OfferTagFiles(RunState& state, int selection) {
    Console& console = state.console;
    if (IsNone(state.config.TagPath)) {
        AskTagFileName(state, 1, selection);
        return;
    }
    std::vector<std::string> names = FindTagFiles(state);
    if (names.empty()) {
        ClearLineAt(console, 1, selection);
        PipeWrite(console, "|07No tagfiles found in specified directory|15.");
        // The pause keeps the notice readable, since the name prompt clears this same row next.
        console.Delay(1500);
        AskTagFileName(state, 1, selection);
        return;
    }
    DrawTagSlots(console, names, selection);
    ChooseTagSlot(state, names, selection);
}

}  // namespace

void PickTagFile(RunState& state) {
    OfferTagFiles(state, SelectionRow(state));
    TidyAfterPicker(state, 7, state.tags.CurrentTagFile, "|15Selection|07:");
}

void AskTagFileName(RunState& state, int column, int row) {
    Console& console = state.console;
    ClearLineAt(console, column, row);
    PipeWrite(console, "|07Enter the name of the new tagfile|15: |07");
    const Str255 typed = InputField(console, 40, column + 35, row, 15, 7, 0xF7);
    // An empty answer takes the current name, already in the host's form, so just the typed text
    // is converted.
    const Str255 name =
        typed.empty() ? state.tags.CurrentTagFile : Str255(HostForm(typed, console.hostText()));
    if (FileExists(name)) {
        state.tags.CurrentTagFile = name;
        return;
    }
    // Reached when the file is missing: CurrentTagFile is left unchanged, and the pause holds the
    // notice until PickTagFile's tidying clears the row.
    ClearLineAt(console, 1, 17);
    PipeWrite(console,
              "|07The tagfile you specified does not exist|15, |07using default instead|15.");
    console.Delay(1000);
}

}  // namespace tolma
