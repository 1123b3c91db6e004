#include "console/line_blanks.h"

namespace tolma {

void BlankToWindowEdge(Console& console) {
    // The Win32 edition compares a window-relative column with a screen-based
    // edge, so a window starting in column 1 keeps its last two cells.
    int edge = console.screen().CurrentWindow().right - 1;
    while (console.WhereX() < edge) console.Write(' ');
}

void BlankBottomLine(Console& console) {
    int column = console.WhereX();
    int row = console.WhereY();
    // Writing the screen's last cell would scroll the console, so the row
    // stops two cells short. A window narrower than that ends the blanks
    // where they wrap instead of blanking row after row.
    while (console.WhereX() < 79 && console.WhereY() == row) console.Write(' ');
    console.GotoXY(column, row);
}

void ClearDialogLine(Console& console) {
    if (console.rules().lineClear == LineClear::WithBlanks)
        BlankToWindowEdge(console);
    else
        console.ClrEol();
}

void ClearBottomLine(Console& console) {
    if (console.rules().lineClear == LineClear::WithBlanks)
        BlankBottomLine(console);
    else
        console.ClrEol();
}

}  // namespace tolma
