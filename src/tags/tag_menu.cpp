/*
 * Draws the tagline dialog's menu and holds the screen helpers its pickers share. The menu lives
 * in a window that starts at screen row 4, below the tagline, so window row r is screen row r + 3.
 * The selection row depends on whether a spell checker is configured, and both the menu and the
 * pickers take it from one function. After a picker, only the changed value and the prompt are
 * written again, not the whole menu.
 */
#include <string>

#include "console/line_blanks.h"
#include "console/menu.h"
#include "console/pipe_write.h"
#include "tags/dialog_steps.h"

namespace tolma {

namespace {

// The menu's values start at column 22 of a 79-column window; a longer name
// is cut on the screen so it never wraps onto the next menu line.
constexpr std::size_t kValueRoom = 79 - 22;

constexpr MenuItem kChoices[] = {
    {1, "|07Y |01- |07Use This Tagline"},
    {2, "|07N |01- |07Select New Tagline |01/ |07L |01- |07Random Ten"},
    {3, "|07Q |01- |07Quit, No Tag or Sig"},
};
constexpr MenuItem kSpellChoice[] = {{7, "|07R |01- |07Run Spell-Checker"}};

// The lines that show a setting after their label, on rows 4 to 6.
void MenuLineWithName(Console& console, int row, std::string_view label, std::string_view name) {
    console.GotoXY(1, row);
    PipeWrite(console, label);
    WriteName(console, name, kValueRoom);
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
    // TagAndSig leaves the switch to reach this return, so the function has a result on every
    // path.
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
    return !IsNone(state.config.SpellChecker);
}

// The spell checker line takes row 7, which moves the prompt from row 8 to row 9.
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
    console.WriteHostName(CutToCells(name, room, console.hostText()));
}

void DrawTagMenu(RunState& state, WhatToAdd what) {
    Console& console = state.console;
    // The window comes first, because the clearing and the rows below are relative to it.
    SetDialogWindow(console);
    console.TextColor(7);
    console.ClrScr();
    WriteMenuItems(console, 1, kChoices);
    // This label and the Sigfile one are 21 characters long, which puts their values at column 22,
    // where TidyAfterPicker rewrites them.
    MenuLineWithName(console, 4, "|07C |01- |07Change Tagfile |01- |07", state.tags.CurrentTagFile);
    MenuLineWithName(console, 5, "|07S |01- |07Change Sigfile |01- |07", state.tags.CurrentSigFile);
    MenuLineWithName(console, 6, "|07T |01- |07What To Add |01- |07", WhatToAddText(what));
    if (HasSpellChecker(state)) WriteMenuItems(console, 1, kSpellChoice);
    console.GotoXY(1, SelectionRow(state));
    PipeWrite(console, "|15Selection|07:");
}

void TidyAfterPicker(RunState& state, int screenRow, std::string_view value,
                     std::string_view prompt) {
    Console& console = state.console;
    int selection = SelectionRow(state);
    // These are screen rows. With the selection on window row 9, which is screen row 12, clearing
    // runs from 13 to 22; the tagline file list's prompt, at window row 19, is on that last row.
    console.Window(1, selection + 4, 79, 22);
    console.ClrScr();
    // The rows used from here on are screen rows, so the window must be the full screen again.
    console.FullScreen();
    ClearLineAt(console, 22, screenRow);
    PipeWrite(console, "|07");
    WriteName(console, value, kValueRoom);
    ClearLineAt(console, 1, selection + 3);
    PipeWrite(console, prompt);
}

}  // namespace tolma
