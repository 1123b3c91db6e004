#include "tags/tagline_dialog.h"

#include <string>

#include "console/input_field.h"
#include "console/line_blanks.h"
#include "console/menu.h"
#include "console/pipe_write.h"
#include "files/file_ops.h"
#include "files/text_file.h"
#include "launch/launch_command.h"
#include "tags/dialog_steps.h"
#include "tags/signature.h"
#include "tags/tagline_pick.h"

namespace tolma {

namespace {

// Asks whether to stop because the message already has a tagline; answers
// true when the user wants to stop.
bool AbortForExistingTagline(Console& console) {
    console.ClrScr();
    for (;;) {
        console.GotoXY(1, 2);
        PipeWrite(console,
                  "|15Your message seems to already have a tagline|07! |15Abort|07? "
                  "|15(|07Y|15/|07n|15) ");
        std::uint8_t key = UpCase(ReadCharKey(console));
        if (key == 'Y' || key == kEnterKey) {
            console.ClrScr();
            return true;
        }
        if (key == 'N') return false;
    }
}

// A line that starts with "..." is taken for a tagline already added; the
// user may stop there. Answers true when the dialog is to end.
bool StopForExistingTagline(RunState& state, const std::string& message) {
    TextReader reader(message, state.console.hostText());
    while (!reader.AtEof()) {
        if (reader.ReadLine().view().substr(0, 3) == "...")
            return AbortForExistingTagline(state.console);
    }
    return false;
}

void Accept(RunState& state, WhatToAdd what) {
    if (!IsNone(state.tags.CurrentSigFile) && what != WhatToAdd::TagOnly) AppendSignature(state);
    if (what != WhatToAdd::SigOnly) {
        const std::string newline(state.MessageNewline());
        std::string tagLine = newline + "... " + state.tags.ChosenTagline.str() + newline;
        AppendToFileSafely(state.MessageFileName.str(), tagLine);
    }
}

// The menu's keys; R only when a spell checker is set.
char ReadTagMenuKey(RunState& state) {
    return ReadAnswerKey(state.console,
                         HasSpellChecker(state) ? "CLNQSTYR\r\x1b" : "CLNQSTY\r\x1b");
}

void ShowWhatToAdd(Console& console, WhatToAdd what) {
    console.GotoXY(19, 6);
    PipeWrite(console, "|07" + std::string(WhatToAddText(what)));
    ClearDialogLine(console);
}

// Acts on the menu until the user accepts or quits.
void RunMenu(RunState& state) {
    Console& console = state.console;
    WhatToAdd what = WhatToAdd::TagAndSig;
    DrawTagMenu(state, what);
    for (;;) {
        SetDialogWindow(console);
        console.GotoXY(12, SelectionRow(state));
        switch (ReadTagMenuKey(state)) {
            case 'Y':
            case kEnterKey:
                Accept(state, what);
                return;
            case 'Q':
            case kEscKey:
                return;
            case 'N':
                PickTagline(state, true);
                break;
            case 'C':
                PickTagFile(state);
                PickTagline(state, true);
                break;
            case 'L':
                RandomTen(state, what);
                break;
            case 'S':
                PickSigFile(state);
                break;
            case 'T':
                what = NextWhatToAdd(what);
                ShowWhatToAdd(console, what);
                break;
            case 'R':
                RunLaunchCommand(console, state.launch.SpellProgram, state.launch.SpellArgs,
                                 state.MessageFileName);
                DrawTagMenu(state, what);
                break;
        }
    }
}

}  // namespace

void TaglineDialog(RunState& state) {
    std::string message = state.MessageFileName.str();
    if (!FileExists(message)) return;
    // The dialog's file names are held in the host's form, as they are opened.
    const HostText host = state.console.hostText();
    state.tags.CurrentTagFile = HostForm(state.config.DefaultTagFile, host);
    state.tags.CurrentSigFile = HostForm(state.config.SignatureFile, host);
    if (!StopForExistingTagline(state, message)) {
        PickTagline(state, true);
        RunMenu(state);
    }
    state.console.FullScreen();
    state.console.ClrScr();
}

}  // namespace tolma
