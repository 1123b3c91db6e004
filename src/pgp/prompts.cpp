/*
 * Draws a label and a bracketed field, then reads the answer; AskRecipient builds on AskInBrackets
 * and leaves a cleared screen.
 */
#include "pgp/prompts.h"

#include "console/input_field.h"
#include "console/pipe_write.h"

namespace tolma {

Str255 AskInBrackets(Console& console, std::string_view label, int labelColumn, int row,
                     int openColumn, int closeColumn, int width) {
    console.GotoXY(labelColumn, row);
    PipeWrite(console, label);
    console.GotoXY(openColumn, row);
    PipeWrite(console, "|07[");
    console.GotoXY(closeColumn, row);
    PipeWrite(console, "|07]");
    return InputField(console, width, openColumn + 1, row, 5, 9, 0xFE);
}

Str255 AskRecipient(RunState& state, int column, int row) {
    Console& console = state.console;
    // The label shows 23 characters, so "[" follows it directly at column + 23; the 20 typed cells
    // fill column + 24 to column + 43, just before "]".
    Str255 recipient = AskInBrackets(console, "|15Enter Recipients Name: ", column, row,
                                     column + 23, column + 44, 20);
    if (!recipient.empty()) console.TextColor(15);
    console.ClrScr();
    return recipient;
}

}  // namespace tolma
