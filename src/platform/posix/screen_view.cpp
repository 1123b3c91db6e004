/*
 * Picks the model rows a terminal shows and centres them on it; when the terminal reports no size,
 * the default view stands.
 */
#include "platform/posix/screen_view.h"

namespace tolma {

bool RowIsEmpty(const Screen& screen, int row) {
    for (int column = 1; column <= Screen::kWidth; ++column) {
        const Cell cell = screen.At(column, row);
        const bool blank = cell.ch == ' ' || cell.ch == 0x00 || cell.ch == 0xFF;
        // A blank on a coloured background is still visible, so it makes the row count as used.
        if (!blank || (cell.attr & 0x70) != 0) return false;
    }
    return true;
}

ScreenView ChooseView(const Screen& screen, int terminalColumns, int terminalRows) {
    ScreenView view;
    if (terminalColumns <= 0 && terminalRows <= 0) return view;
    if (terminalRows < Screen::kHeight) {
        view.rows = kFewestRows;
        if (!RowIsEmpty(screen, Screen::kHeight)) view.firstRow = 2;
    }
    if (terminalColumns > Screen::kWidth) {
        view.columnOffset = (terminalColumns - Screen::kWidth) / 2;
        view.margins = true;
    }
    // A terminal of 40 rows has 15 to spare: 7 go above the view and 8 below.
    if (terminalRows > view.rows) view.rowOffset = (terminalRows - view.rows) / 2;
    view.fillsHeight = terminalRows <= view.rows;
    return view;
}

}  // namespace tolma
