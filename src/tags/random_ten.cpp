#include <array>
#include <string>

#include "console/input_field.h"
#include "console/line_blanks.h"
#include "console/pipe_write.h"
#include "tags/dialog_steps.h"
#include "tags/tagline_pick.h"

namespace tolma {

namespace {

using ListEntry = Text<80>;

void DrawTen(RunState& state, std::array<ListEntry, 10>& slots) {
    Console& console = state.console;
    for (ListEntry& slot : slots) {
        PickTagline(state, false);
        slot = state.tags.ChosenTagline;
    }
    for (int i = 0; i < 10; ++i) {
        console.GotoXY(1, i + 2);
        PipeWrite(console, std::string("|15") + static_cast<char>('0' + i) + " |01- |07");
        console.Write(slots[i].view());
        ClearDialogLine(console);
    }
    console.GotoXY(1, 12);
    PipeWrite(console, "|15A |01- |07List Another Ten");
    console.GotoXY(1, 13);
    PipeWrite(console, "|15Enter|01/|15Esc |01- |07Abort");
    console.GotoXY(1, 15);
    PipeWrite(console, "|15Selection|07: ");
}

}  // namespace

void RandomTen(RunState& state, WhatToAdd what) {
    Console& console = state.console;
    ListEntry saved = state.tags.ChosenTagline;
    console.FullScreen();
    console.ClrScr();
    std::array<ListEntry, 10> slots;
    DrawTen(state, slots);
    for (;;) {
        std::uint8_t key = UpCase(ReadCharKey(console));
        if (key == 'A') {
            DrawTen(state, slots);
        } else if (key >= '0' && key <= '9') {
            state.tags.ChosenTagline = slots[key - '0'];
            break;
        } else if (key == 13 || key == 27) {
            state.tags.ChosenTagline = saved;
            break;
        }
    }
    DrawTagMenu(state, what);
    ShowTagline(console, state.tags.ChosenTagline);
}

}  // namespace tolma
