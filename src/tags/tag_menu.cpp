#include <string>

#include "console/line_blanks.h"
#include "console/pipe_write.h"
#include "tags/dialog_steps.h"

namespace tolma {

namespace {

// The menu's values start at column 22 of a 79-column window; a longer name
// is cut on the screen so it never wraps onto the next menu line.
constexpr std::size_t kValueRoom = 79 - 22;

void MenuLineWithName(Console& console, std::string_view label, std::string_view name) {
    PipeWrite(console, label);
    WriteName(console, name, kValueRoom);
    console.WriteLn();
}

}  // namespace

std::string_view WhatToAddText(WhatToAdd what) {
    switch (what) {
        case WhatToAdd::SigOnly:
            return "SIG ONLY";
        case WhatToAdd::TagOnly:
            return "TAG ONLY";
        case WhatToAdd::TagAndSig:
            break;
    }
    return "TAG & SIG";
}

WhatToAdd NextWhatToAdd(WhatToAdd what) {
    switch (what) {
        case WhatToAdd::TagAndSig:
            return WhatToAdd::SigOnly;
        case WhatToAdd::SigOnly:
            return WhatToAdd::TagOnly;
        case WhatToAdd::TagOnly:
            break;
    }
    return WhatToAdd::TagAndSig;
}

bool HasSpellChecker(const RunState& state) {
    return state.config.SpellChecker != "NONE";
}

int SelectionRow(const RunState& state) {
    return HasSpellChecker(state) ? 9 : 8;
}

void SetDialogWindow(Console& console) {
    console.Window(1, 4, 79, 25);
}

void ClearLineAt(Console& console, int column, int row) {
    console.GotoXY(column, row);
    ClearDialogLine(console);
    // The Win32 edition's blanks move the cursor; what follows is written
    // where the line was cleared from.
    console.GotoXY(column, row);
}

void WriteName(Console& console, std::string_view name, std::size_t room) {
    console.Write(name.substr(0, room));
}

void DrawTagMenu(RunState& state, WhatToAdd what) {
    Console& console = state.console;
    SetDialogWindow(console);
    console.TextColor(7);
    console.ClrScr();
    PipeWriteLn(console, "|07Y |01- |07Use This Tagline");
    PipeWriteLn(console, "|07N |01- |07Select New Tagline |01/ |07L |01- |07Random Ten");
    PipeWriteLn(console, "|07Q |01- |07Quit, No Tag or Sig");
    MenuLineWithName(console, "|07C |01- |07Change Tagfile |01- |07", state.tags.CurrentTagFile);
    MenuLineWithName(console, "|07S |01- |07Change Sigfile |01- |07", state.tags.CurrentSigFile);
    PipeWriteLn(console, "|07T |01- |07What To Add |01- |07" + std::string(WhatToAddText(what)));
    if (HasSpellChecker(state)) PipeWriteLn(console, "|07R |01- |07Run Spell-Checker");
    console.WriteLn();
    PipeWrite(console, "|15Selection|07:");
}

void TidyAfterPicker(RunState& state, int screenRow, std::string_view value,
                     std::string_view prompt) {
    Console& console = state.console;
    int selection = SelectionRow(state);
    console.Window(1, selection + 4, 79, 22);
    console.ClrScr();
    console.FullScreen();
    ClearLineAt(console, 22, screenRow);
    PipeWrite(console, "|07");
    WriteName(console, value, kValueRoom);
    ClearLineAt(console, 1, selection + 3);
    PipeWrite(console, prompt);
}

}  // namespace tolma
