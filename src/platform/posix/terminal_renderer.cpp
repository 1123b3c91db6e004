#include "platform/posix/terminal_renderer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/cp437.h"

namespace tolma {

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

int AnsiColour(int dosColour) {
    return ((dosColour & 1) << 2) | (dosColour & 2) | ((dosColour & 4) >> 2) | (dosColour & 8);
}

namespace {

// The SGR numbers of an attribute's three parts.
int ForegroundCode(std::uint8_t attr) {
    int colour = AnsiColour(attr & 0x0F);
    return colour < 8 ? 30 + colour : 90 + colour - 8;
}
int BackgroundCode(std::uint8_t attr, bool brightBackgrounds) {
    bool bit7 = (attr & 0x80) != 0;
    return (bit7 && brightBackgrounds ? 100 : 40) + AnsiColour((attr >> 4) & 0x07);
}
bool Blinks(std::uint8_t attr, bool brightBackgrounds) {
    return (attr & 0x80) != 0 && !brightBackgrounds;
}

std::string Sgr(const std::vector<int>& codes) {
    std::string sgr = "\x1b[";
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i) sgr += ';';
        sgr += std::to_string(codes[i]);
    }
    sgr += 'm';
    return sgr;
}

}  // namespace

std::string SgrFor(std::uint8_t attr, bool brightBackgrounds) {
    std::vector<int> codes = {0, ForegroundCode(attr), BackgroundCode(attr, brightBackgrounds)};
    if (Blinks(attr, brightBackgrounds)) codes.push_back(5);
    return Sgr(codes);
}

std::string SgrChange(int from, std::uint8_t to, bool brightBackgrounds) {
    std::string whole = SgrFor(to, brightBackgrounds);
    if (from < 0) return whole;
    const auto pen = static_cast<std::uint8_t>(from);
    if (pen == to) return {};
    std::vector<int> codes;
    if (ForegroundCode(pen) != ForegroundCode(to)) codes.push_back(ForegroundCode(to));
    int background = BackgroundCode(to, brightBackgrounds);
    if (BackgroundCode(pen, brightBackgrounds) != background) codes.push_back(background);
    bool blink = Blinks(to, brightBackgrounds);
    if (Blinks(pen, brightBackgrounds) != blink) codes.push_back(blink ? 5 : 25);
    std::string change = Sgr(codes);
    return change.size() < whole.size() ? change : whole;
}

namespace {

using State = TerminalShadow::CellState;
constexpr int kWidth = Screen::kWidth;
constexpr int kHeight = Screen::kHeight;

int Index(int column, int row) {
    return (row - 1) * kWidth + (column - 1);
}

// The symbols for the control bytes are drawn one or two columns wide
// depending on the terminal's font tables: the cell after one is placed
// explicitly.
bool UncertainWidth(std::uint8_t ch) {
    return ch < 0x20 || ch == 0x7F;
}

std::string Number(int n) {
    return std::to_string(n);
}

// What one draw knows besides the shadow: whether it sent a whole pen yet.
struct Draw {
    std::string out;
    TerminalShadow& shadow;
    const Screen& screen;
    const ScreenView& view;
    bool penStated = false;

    // The model's cell on a row of the view.
    const Cell& At(int column, int viewRow) const {
        return screen.At(column, view.ModelRow(viewRow));
    }
};

// A view position as the terminal counts it.
std::string CursorPosition(const Draw& draw, int column, int row) {
    return "\x1b[" + Number(row + draw.view.rowOffset) + ";" +
           Number(column + draw.view.columnOffset) + "H";
}

void MoveTo(Draw& draw, int column, int row) {
    TerminalShadow& shadow = draw.shadow;
    if (shadow.column == column && shadow.row == row) return;
    if (shadow.row == row && shadow.column > 0 && column > shadow.column) {
        // Forward on the same row: the shorter of a move and what the cells
        // in between already show, sent again.
        const int gap = column - shadow.column;
        std::string forward = gap == 1 ? "\x1b[C" : "\x1b[" + Number(gap) + "C";
        bool resend = gap < static_cast<int>(forward.size());
        for (int c = shadow.column; resend && c < column; ++c) {
            const int index = Index(c, row);
            const Cell& cell = shadow.cells[index];
            resend = shadow.state[index] == State::Known && cell.attr == shadow.attr &&
                     cell.ch >= 0x20 && cell.ch < 0x7F;
        }
        if (resend) {
            for (int c = shadow.column; c < column; ++c)
                draw.out += static_cast<char>(shadow.cells[Index(c, row)].ch);
        } else {
            draw.out += forward;
        }
    } else {
        draw.out += CursorPosition(draw, column, row);
    }
    shadow.column = column;
    shadow.row = row;
}

void DrawCell(Draw& draw, int column, int row, Cell cell) {
    TerminalShadow& shadow = draw.shadow;
    MoveTo(draw, column, row);
    if (shadow.attr != cell.attr) {
        // The first change of the pen in a draw is sent whole: it also turns
        // off what the shadow does not track (bold, underline, reverse) should
        // anything between two draws have turned it on. Later changes send
        // only the parts that differ.
        const bool bright = draw.screen.BrightBackgrounds();
        draw.out +=
            draw.penStated ? SgrChange(shadow.attr, cell.attr, bright) : SgrFor(cell.attr, bright);
        shadow.attr = cell.attr;
        draw.penStated = true;
    }
    cp437::AppendGlyph(draw.out, cell.ch, shadow.glyphs);
    // After the last column the terminal may wait to wrap.
    if (column == kWidth || UncertainWidth(cell.ch))
        shadow.column = shadow.row = 0;
    else
        ++shadow.column;
}

// Whether the view's row `from` shows what the model has for view row `to`.
bool RowShows(const Draw& draw, int from, int to) {
    for (int column = 1; column <= kWidth; ++column) {
        const int index = Index(column, from);
        if (draw.shadow.state[index] != State::Known) return false;
        if (!(draw.shadow.cells[index] == draw.At(column, to))) return false;
    }
    return true;
}

// A band of model rows [top, bottom] that the terminal shows `shift` rows
// further down (shift > 0: the text moved up, as the viewer's Down does).
struct Shift {
    int top = 0, bottom = 0, shift = 0;
    int gain = 0;  // rows that would otherwise be drawn again
};

// The longest band that moved by `shift` rows and is not already in place.
Shift BestBand(const Draw& draw, int shift, const std::array<bool, kHeight + 1>& inPlace) {
    Shift best;
    int start = 0, gain = 0;
    const int rows = draw.view.rows;
    for (int row = 1; row <= rows + 1; ++row) {
        const int from = row + shift;
        const bool moved = row <= rows && from >= 1 && from <= rows && RowShows(draw, from, row);
        if (moved) {
            if (!start) start = row, gain = 0;
            if (!inPlace[row]) ++gain;
            continue;
        }
        if (start && gain > best.gain) best = {start, row - 1, shift, gain};
        start = 0;
    }
    return best;
}

// Moves the terminal's rows with a scroll region and a line insert or
// delete when a band of the model's rows moved: a one-line scroll then costs
// a few bytes and one row instead of every row. The rows the move uncovers
// count as unknown and are drawn by the cell pass.
void ScrollMovedRows(Draw& draw) {
    TerminalShadow& shadow = draw.shadow;
    const int rows = draw.view.rows;
    std::array<bool, kHeight + 1> inPlace{};
    int changed = 0;
    for (int row = 1; row <= rows; ++row) {
        inPlace[row] = RowShows(draw, row, row);
        if (!inPlace[row]) ++changed;
    }
    if (changed < 2) return;
    Shift best;
    for (int distance = 1; distance < rows - 1; ++distance)
        for (int shift : {distance, -distance}) {
            Shift band = BestBand(draw, shift, inPlace);
            if (band.gain > best.gain) best = band;
        }
    const int distance = best.shift > 0 ? best.shift : -best.shift;
    // A move pays when it saves more rows than it uncovers.
    if (best.gain < distance + 1) return;
    // The region spans the band and the rows its text came from.
    const int top = best.shift > 0 ? best.top : best.top + best.shift;
    const int bottom = best.shift > 0 ? best.bottom + best.shift : best.bottom;
    std::string& out = draw.out;
    const bool wholeScreen = top == 1 && bottom == rows && draw.view.fillsHeight;
    if (draw.view.margins) {
        // The lines a move uncovers take the pen's background on some
        // terminals, beside the view too, where nothing draws them again.
        out += "\x1b[0m";
        shadow.attr = -1;
        draw.penStated = false;
    }
    if (!wholeScreen)
        out += "\x1b[" + Number(top + draw.view.rowOffset) + ";" +
               Number(bottom + draw.view.rowOffset) + "r";
    out += CursorPosition(draw, 1, top);
    out +=
        "\x1b[" + (distance > 1 ? Number(distance) : std::string()) + (best.shift > 0 ? "M" : "L");
    if (!wholeScreen) out += "\x1b[r";
    // Resetting the region homes the cursor on some terminals and not on
    // others; inserted and deleted lines take the pen's background on some.
    shadow.column = shadow.row = 0;
    auto row = [&](int r) {
        return std::make_pair(shadow.cells.begin() + Index(1, r),
                              shadow.state.begin() + Index(1, r));
    };
    if (best.shift > 0) {
        for (int r = top; r + distance <= bottom; ++r) {
            std::copy_n(row(r + distance).first, kWidth, row(r).first);
            std::copy_n(row(r + distance).second, kWidth, row(r).second);
        }
        for (int r = bottom - distance + 1; r <= bottom; ++r)
            std::fill_n(row(r).second, kWidth, State::Unknown);
    } else {
        for (int r = bottom; r - distance >= top; --r) {
            std::copy_n(row(r - distance).first, kWidth, row(r).first);
            std::copy_n(row(r - distance).second, kWidth, row(r).second);
        }
        for (int r = top; r < top + distance; ++r)
            std::fill_n(row(r).second, kWidth, State::Unknown);
    }
}

}  // namespace

std::string RenderChanges(TerminalShadow& shadow, const Screen& screen, const ScreenView& view) {
    Draw draw{{}, shadow, screen, view};
    ScrollMovedRows(draw);
    for (int row = 1; row <= view.rows; ++row) {
        for (int column = 1; column <= kWidth; ++column) {
            const int index = Index(column, row);
            const Cell& cell = draw.At(column, row);
            State state = shadow.state[index];
            if (state == State::Known && shadow.cells[index] == cell) continue;
            if (state == State::Child && !screen.Written(column, view.ModelRow(row))) continue;
            DrawCell(draw, column, row, cell);
            shadow.cells[index] = cell;
            shadow.state[index] = State::Known;
        }
    }
    const int cursorRow = view.ViewRow(screen.CursorRow());
    int visible = screen.CursorVisible() && cursorRow > 0 ? 1 : 0;
    if (shadow.cursorVisible != visible) {
        draw.out += visible ? "\x1b[?25h" : "\x1b[?25l";
        shadow.cursorVisible = visible;
    }
    if (cursorRow > 0) MoveTo(draw, screen.CursorColumn(), cursorRow);
    return draw.out;
}

}  // namespace tolma
