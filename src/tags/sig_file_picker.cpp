/*
 * Lets the user choose the signature file from a ten-slot list of the *.SIG files in TagPath, or
 * type its name. The choice lands in CurrentSigFile, which signature appending reads later. With
 * no directory or no match the list is skipped and the name prompt appears at the selection row.
 * Either way PickSigFile finishes by tidying the screen and showing the current name.
 */
#include <string>
#include <vector>

#include "base/keys.h"
#include "base/text_ops.h"
#include "console/input_field.h"
#include "console/pipe_write.h"
#include "files/file_ops.h"
#include "platform/host.h"
#include "tags/dialog_steps.h"

namespace tolma {

namespace {

constexpr std::size_t kSigSlots = 10;
// "0) " at column 20 or 50 and a name that ends before the next column or
// the window's last cells.
constexpr std::size_t kSlotNameRoom = 26;

std::vector<std::string> FindSigFiles(const RunState& state) {
    std::vector<std::string> names;
    platform::FindFiles(HostForm(state.config.TagPath, state.console.hostText()), "*.SIG",
                        [&](std::string_view name) {
                            // Matches after the tenth are dropped because one digit picks a slot;
                            // SPACE still lets the user type such a name.
                            if (names.size() < kSigSlots) names.emplace_back(name);
                        });
    return names;
}

void DrawSigSlots(Console& console, const std::vector<std::string>& names) {
    for (std::size_t d = 0; d < kSigSlots; ++d) {
        // Slots 0 to 4 take rows 10 to 14 at column 20, slots 5 to 9 the same rows at column 50:
        // slot 7 lands at column 50, row 12.
        console.GotoXY(d < 5 ? 20 : 50, 10 + static_cast<int>(d % 5));
        PipeWrite(console, std::string("|07") + static_cast<char>('0' + d) + "|15) |07");
        if (d < names.size()) WriteName(console, names[d], kSlotNameRoom);
    }
    console.GotoXY(20, 15);
    PipeWrite(console, "|07ESC |15- |07No Change");
    console.GotoXY(50, 15);
    PipeWrite(console, "|07SPACE |15- |07Other");
    console.GotoXY(1, 17);
    PipeWrite(console, "|15Enter Your Selection|07: ");
}

void ChooseSigSlot(RunState& state, const std::vector<std::string>& names) {
    for (;;) {
        std::uint8_t key = ReadCharKey(state.console);
        if (key == kEscKey) return;
        if (key == ' ') {
            AskSigFileName(state, 1, 17);
            return;
        }
        if (key >= '0' && key <= '9') {
            std::size_t slot = key - '0';
            // A digit with no file beside it ends the picker and keeps the current file.
            if (slot < names.size())
                state.tags.CurrentSigFile =
                    HostForm(state.config.TagPath, state.console.hostText()) + names[slot];
            return;
        }
    }
}

void OfferSigFiles(RunState& state, int selection) {
    if (IsNone(state.config.TagPath)) {
        AskSigFileName(state, 1, selection);
        return;
    }
    std::vector<std::string> names = FindSigFiles(state);
    if (names.empty()) {
        AskSigFileName(state, 1, selection);
        return;
    }
    DrawSigSlots(state.console, names);
    ChooseSigSlot(state, names);
}

void ShowSigFile(Console& console, std::string_view label, std::string_view name) {
    ClearLineAt(console, 22, 5);
    PipeWrite(console, label);
    // The 57 characters from column 22 end at column 78, one short of the window's edge.
    WriteName(console, name, 79 - 22);
}

}  // namespace

void PickSigFile(RunState& state) {
    OfferSigFiles(state, SelectionRow(state));
    // Screen row 8 is window row 5, the row ShowSigFile writes to.
    TidyAfterPicker(state, 8, state.tags.CurrentSigFile, "|15Selection|07: ");
}

void AskSigFileName(RunState& state, int column, int row) {
    Console& console = state.console;
    console.GotoXY(column, row);
    PipeWrite(console, "|15Enter Path|07/|15Name Of Sig File:");
    Str255 typed = InputField(console, 40, column + 29, row, 9, 7, 0xF7);
    // NONE in any case switches the signature off; a path keeps the case it
    // was typed in where the host's names are case-sensitive.
    if (IsNone(UpperCase(typed))) {
        state.tags.CurrentSigFile = kNone;
        ShowSigFile(console, "|15NONE", "");
        return;
    }
    Str255 answer = FileNameCase(typed);
    const std::string name = HostForm(answer, console.hostText());
    // An answer of at most two characters or a missing file leaves the current signature in place,
    // without a message.
    if (answer.size() > 2 && FileExists(name)) {
        state.tags.CurrentSigFile = name;
        ShowSigFile(console, "|07", state.tags.CurrentSigFile);
    }
}

}  // namespace tolma
