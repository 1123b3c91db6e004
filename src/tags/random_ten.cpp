/*
 * Lets the user choose among ten random taglines on the full screen. Each pick passes through
 * state.tags.ChosenTagline, so the tagline held before is set aside first and put back on Enter or
 * Esc. A draws ten more, and a digit takes the tagline beside it. The menu and the tagline above
 * it are then drawn again.
 */
#include <array>
#include <string>

#include "console/input_field.h"
#include "console/line_blanks.h"
#include "console/menu.h"
#include "console/pipe_write.h"
#include "tags/dialog_steps.h"
#include "tags/tagline_pick.h"

namespace tolma {

namespace {

// A tagline cut to the 80 cells it may fill; its bytes stay the file's.
using ListEntry = Str255;

ListEntry ListForm(const Console& console, std::string_view tagline) {
    return CutToCells(tagline, 80, console.hostText());
}

constexpr MenuItem kFooter[] = {
    {12, "|15A |01- |07List Another Ten"},
    {13, "|15Enter|01/|15Esc |01- |07Abort"},
    {15, "|15Selection|07: "},
};

void DrawTen(RunState& state, std::array<ListEntry, 10>& slots) {
    Console& console = state.console;
    // The picks are independent, so one tagline can fill several slots.
    for (ListEntry& slot : slots) {
        PickTagline(state, false);
        slot = ListForm(console, state.tags.ChosenTagline);
    }
    for (int i = 0; i < 10; ++i) {
        console.GotoXY(1, i + 2);
        PipeWrite(console, std::string("|15") + static_cast<char>('0' + i) + " |01- |07");
        console.WriteHostText(slots[i]);
        ClearDialogLine(console);
    }
    WriteMenuItems(console, 1, kFooter);
}

}  // namespace

void RandomTen(RunState& state, WhatToAdd what) {
    Console& console = state.console;
    ListEntry saved = ListForm(console, state.tags.ChosenTagline);
    console.FullScreen();
    console.ClrScr();
    std::array<ListEntry, 10> slots;
    DrawTen(state, slots);
    for (;;) {
        char key = ReadAnswerKey(console, "A0123456789\r\x1b");
        if (key == 'A') {
            DrawTen(state, slots);
        } else if (key >= '0' && key <= '9') {
            // Key 7 takes slots[7], drawn on row 9.
            state.tags.ChosenTagline = slots[key - '0'];
            break;
        } else {  // Enter or Esc
            state.tags.ChosenTagline = saved;
            break;
        }
    }
    // Both calls set their own window, which ends the full screen used here.
    DrawTagMenu(state, what);
    ShowTagline(console, state.tags.ChosenTagline);
}

}  // namespace tolma
