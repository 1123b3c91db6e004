/*
 * Turns the screen model into the escape sequences that bring a terminal up to date, sending just
 * the cells that differ from what the shadow says is on display. RenderChanges walks the cells row
 * by row, and DrawCell adds a cursor move or colour change only where the shadow shows one is
 * needed. The shadow is updated while the string is built, so the caller must send each returned
 * string in full and in order, or shadow and terminal drift apart.
 */
#include "console/posix/terminal_renderer.h"

#include "console/posix/cp437.h"

namespace tolma {

// Zero is no 1-based position and -1 no attribute byte, so the next render sends position,
// colours, cursor state and all cells afresh.
void TerminalShadow::Forget() {
    state.fill(CellState::Unknown);
    column = row = 0;
    attr = -1;
    cursorVisible = -1;
}

void TerminalShadow::ChildDrew(int cursorColumn, int cursorRow) {
    state.fill(CellState::Child);
    column = cursorColumn;
    row = cursorRow;
    attr = -1;
    cursorVisible = -1;
}

// DOS keeps blue in bit 0 and red in bit 2, ANSI the reverse, so these two swap while green and
// the bright bit stay: 1 becomes 4, 12 becomes 9.
int AnsiColour(int dosColour) {
    return ((dosColour & 1) << 2) | (dosColour & 2) | ((dosColour & 4) >> 2) | (dosColour & 8);
}

std::string SgrFor(std::uint8_t attr, bool brightBackgrounds) {
    int foreground = AnsiColour(attr & 0x0F);
    int background = AnsiColour((attr >> 4) & 0x07);
    bool bit7 = (attr & 0x80) != 0;
    // The leading 0 resets the terminal first, so blinking from the previous attribute does not
    // linger. 0x1E gives 0;93;44; 0x9E adds ;5, or with bright backgrounds gives 0;93;104.
    std::string sgr = "\x1b[0;";
    sgr += std::to_string(foreground < 8 ? 30 + foreground : 90 + foreground - 8);
    sgr += ';';
    sgr += std::to_string((bit7 && brightBackgrounds ? 100 : 40) + background);
    if (bit7 && !brightBackgrounds) sgr += ";5";
    sgr += 'm';
    return sgr;
}

namespace {

void MoveTo(std::string& out, TerminalShadow& shadow, int column, int row) {
    if (shadow.column == column && shadow.row == row) return;
    out += "\x1b[";
    out += std::to_string(row);
    out += ';';
    out += std::to_string(column);
    out += 'H';
    shadow.column = column;
    shadow.row = row;
}

void DrawCell(std::string& out, TerminalShadow& shadow, int column, int row, Cell cell,
              bool brightBackgrounds) {
    MoveTo(out, shadow, column, row);
    if (shadow.attr != cell.attr) {
        out += SgrFor(cell.attr, brightBackgrounds);
        shadow.attr = cell.attr;
    }
    cp437::AppendGlyph(out, cell.ch, shadow.glyphs);
    // After the last column the terminal waits to wrap; and the symbols for
    // the control bytes are drawn one or two columns wide depending on the
    // terminal's font tables. Either way the next cell is placed explicitly.
    bool uncertainWidth = cell.ch < 0x20 || cell.ch == 0x7F;
    if (column == Screen::kWidth || uncertainWidth)
        shadow.column = shadow.row = 0;
    else
        ++shadow.column;
}

}  // namespace

std::string RenderChanges(TerminalShadow& shadow, const Screen& screen) {
    std::string out;
    for (int row = 1; row <= Screen::kHeight; ++row) {
        for (int column = 1; column <= Screen::kWidth; ++column) {
            int index = (row - 1) * Screen::kWidth + (column - 1);
            const Cell& cell = screen.At(column, row);
            using State = TerminalShadow::CellState;
            State state = shadow.state[index];
            if (state == State::Known && shadow.cells[index] == cell) continue;
            // The cell stays in the Child state, so it is drawn as soon as the program writes
            // there, even if the content equals the old copy.
            if (state == State::Child && !screen.Written(column, row)) continue;
            DrawCell(out, shadow, column, row, cell, screen.BrightBackgrounds());
            shadow.cells[index] = cell;
            shadow.state[index] = State::Known;
        }
    }
    int visible = screen.CursorVisible() ? 1 : 0;
    if (shadow.cursorVisible != visible) {
        out += visible ? "\x1b[?25h" : "\x1b[?25l";
        shadow.cursorVisible = visible;
    }
    // Placed last, because drawing cells leaves the terminal's cursor behind the last one drawn.
    MoveTo(out, shadow, screen.CursorColumn(), screen.CursorRow());
    return out;
}

}  // namespace tolma
