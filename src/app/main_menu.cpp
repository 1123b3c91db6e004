#include "app/main_menu.h"

#include "app/edit_cycle.h"
#include "app/key_menu.h"
#include "app/menu_window.h"
#include "config/setup_screen.h"
#include "console/pipe_write.h"
#include "files/file_ops.h"
#include "pgp/message_body.h"
#include "pgp/message_ops.h"
#include "uucode/uu_menu.h"
#include "viewer/viewer.h"

namespace tolma {

namespace {

constexpr int kItemColumn = 26;
// Shared with ConfirmKill, which writes its question over the "Selection:" line.
constexpr int kSelectionRow = 14;

// Colour codes have two digits: in "|091" the code is |09 and the 1 is the key shown.
constexpr MenuItem kItems[] = {
    {2, "|07( |091 |07) |15Sign Message"},
    {3, "|07( |092 |07) |15Encrypt Message"},
    {4, "|07( |093 |07) |15Encrypt & Sign Message"},
    {5, "|07( |09D |07) |15Decrypt Message"},
    {6, "|07( |09E |07) |15Edit Message"},
    {7, "|07( |09L |07) |15Look At Message"},
    {8, "|07( |09K |07) |15Kill Message (No Save)"},
    {9, "|07( |09U |07) |15UU Encode/Decode"},
    {10, "|07( |09M |07) |15Key Management"},
    {11, "|07( |09S |07) |15Setup"},
    {12, "|07(|09Esc|07) |15Quit"},
    {kSelectionRow, "|15Selection|07: "},
};

// The recipient prompt of the encrypting operations stands just below the
// menu's selection line.
constexpr int kPromptColumn = 27;
// Counts on the whole screen, as RunAction calls FullScreen before these operations; kSelectionRow
// counts inside the menu window.
constexpr int kPromptRow = 22;

// Each works on the message's body: a mail's headers stay out of PGP.
void SignFromMenu(RunState& state) {
    OnMessageBody(state, [&] { return SignMessageOutcome(state); });
}
void EncryptFromMenu(RunState& state) {
    OnMessageBody(state, [&] { return EncryptMessageOutcome(state, kPromptColumn, kPromptRow); });
}
void EncryptSignFromMenu(RunState& state) {
    OnMessageBody(state,
                  [&] { return EncryptSignMessageOutcome(state, kPromptColumn, kPromptRow); });
}
void DecryptFromMenu(RunState& state) {
    OnMessageBody(state, [&] { return DecryptMessageOutcome(state); });
}

// Tests for the file before touching the screen, so a missing message leaves the menu as it is.
// The table lists it under MenuWindow, so it must switch to the full screen and redraw by itself.
void LookAtMessageIfPresent(RunState& state) {
    if (!FileExists(state.MessageFileName)) return;
    state.console.FullScreen();
    LookAtMessage(state);
    RedrawMainScreen(state.console);
}

// Asks before the message file is erased; only Y erases it.
void ConfirmKill(RunState& state) {
    Console& console = state.console;
    console.GotoXY(kItemColumn, kSelectionRow);
    console.ClrEol();
    PipeWrite(console, "|15Are You Sure? |07(|15y|07/|15N|07) ");
    std::uint8_t answer = 0;
    // Starting from 0 forces at least one read. Enter counts as No, and other keys are ignored.
    while (answer != kEnterKey && answer != 'N' && answer != 'Y')
        answer = UpCase(console.ReadKey());
    if (answer == 'Y') EraseFile(state.MessageFileName);
}

constexpr MenuAction kActions[] = {
    {'1', SignFromMenu, ActionArea::WholeScreen},
    {'2', EncryptFromMenu, ActionArea::WholeScreen},
    {'3', EncryptSignFromMenu, ActionArea::WholeScreen},
    {'D', DecryptFromMenu, ActionArea::WholeScreen},
    {'E', EditMessage, ActionArea::WholeScreen},
    {'K', ConfirmKill, ActionArea::MenuWindow},
    {'L', LookAtMessageIfPresent, ActionArea::MenuWindow},
    {'U', UuMenu, ActionArea::MenuWindow},
    {'M', KeyManagementMenu, ActionArea::MenuWindow},
    {'S', SetupScreen, ActionArea::MenuWindow},
    // P shows the last PGP output again; it has no line of its own in the menu.
    {'P', ViewPgpOutput, ActionArea::WholeScreen},
};

}  // namespace

void MainMenu(RunState& state) {
    RunMenu(state, {kItemColumn, kItems, kActions});
}

}  // namespace tolma
