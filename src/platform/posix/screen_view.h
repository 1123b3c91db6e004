// Which rows of the 80 x 25 screen model a terminal shows, and where on the
// terminal they go. The model always has 25 rows; a terminal of 24 rows
// shows 24 of them, chosen so that nothing a user needs is hidden, and a
// terminal larger than the model shows it in its middle. Pure, so the rule
// is tested on its own.
#pragma once

#include "console/screen.h"

namespace tolma {

// The fewest rows a terminal may have: every screen keeps what the user
// needs on 24 of its 25 rows.
inline constexpr int kFewestRows = Screen::kHeight - 1;

struct ScreenView {
    int firstRow = 1;            // the model row on the view's first row
    int rows = Screen::kHeight;  // model rows shown: 25, or 24
    int columnOffset = 0;        // terminal columns left of the view
    int rowOffset = 0;           // terminal rows above the view
    // The terminal is wider than the view: a whole line it moves also
    // carries the cells beside the view.
    bool margins = false;
    // The view's rows are every row of the terminal.
    bool fillsHeight = true;

    int ModelRow(int viewRow) const { return firstRow - 1 + viewRow; }
    // The view row of a model row, or 0 when that row is not shown.
    int ViewRow(int modelRow) const {
        const int row = modelRow - firstRow + 1;
        return row >= 1 && row <= rows ? row : 0;
    }
    friend bool operator==(const ScreenView&, const ScreenView&) = default;
};

// Whether a model row shows nothing: only blanks on the black background.
bool RowIsEmpty(const Screen& screen, int row);

// The view of `screen` on a terminal of the given size (0 x 0: a terminal
// that reports no size, taken as 80 x 25). On 24 rows the last row is left
// out while it is empty (the menus, Setup, the dialogs and the viewer leave
// it so), otherwise the first: a status or prompt line on the last row (the
// keyring listing's Enter prompt, PGP's verdict) is what the user must
// read, and the first row then holds what has already been read.
ScreenView ChooseView(const Screen& screen, int terminalColumns, int terminalRows);

}  // namespace tolma
