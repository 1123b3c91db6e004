/*
 * Applies console output to an in-memory grid of cells: text goes in at the cursor with the
 * current attribute, wraps at the window's right edge and scrolls at its bottom. The cursor is
 * kept in absolute screen coordinates, and GotoXY converts from window-relative ones. Alongside
 * the cells runs a set of written marks, which clears and writes set and scrolling moves, so that
 * a renderer can tell the program's own output from what a child left on the terminal.
 */
#include "console/screen.h"

#include <algorithm>
#include <cstring>

namespace tolma {

Screen::Screen() {
    attr_ = At(cursorX_, cursorY_).attr & 0x7F;
}

void Screen::SetWindow(int left, int top, int right, int bottom) {
    if (left < 1 || top < 1 || right > kWidth || bottom > kHeight) return;
    if (left > right || top > bottom) return;
    window_ = Window{left, top, right, bottom};
    cursorX_ = left;
    cursorY_ = top;
}

void Screen::ClearWindow() {
    BlankRows(window_.top, window_.bottom, window_.left);
    cursorX_ = window_.left;
    cursorY_ = window_.top;
}

void Screen::ClearToEndOfLine() {
    BlankRows(cursorY_, cursorY_, cursorX_);
}

void Screen::BlankRows(int top, int bottom, int from) {
    // PlaceCursorAbsolute can leave the cursor right of the window. Without this check a negative
    // count would turn into a huge unsigned one.
    if (from > window_.right) return;
    // A row's cells lie side by side: each row is written in one go, as Put
    // would write its cells (a clear is the screen's most frequent write).
    const auto count = static_cast<std::size_t>(window_.right - from + 1);
    std::array<Cell, kWidth> blanks;
    std::fill_n(blanks.begin(), count, Cell{' ', attr_});
    for (int row = top; row <= bottom; ++row) {
        const auto first = static_cast<std::size_t>(Index(from, row));
        std::memcpy(&cells_[first], blanks.data(), count * sizeof(Cell));
        // A clear counts as writing, so its blanks also cover what a child program drew.
        for (std::size_t i = 0; i < count; ++i) written_.set(first + i);
    }
}

void Screen::GotoXY(int column, int row) {
    if (column < 1 || row < 1 || column > window_.Width() || row > window_.Height()) return;
    cursorX_ = window_.left + column - 1;
    cursorY_ = window_.top + row - 1;
}

// Colours 16 and above carry the blink bit (135 is blinking light grey).
void Screen::TextColor(int foreground) {
    // Background bits 4-6 stay, while the blink bit is replaced along with the colour: 135 sets
    // it, and a later 7 turns it off again.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (foreground & 0x8F));
}

void Screen::TextBackground(int background) {
    // Keeps only the foreground, so blinking set by an earlier TextColor is dropped. Backgrounds
    // are cut to three bits: 9 becomes 1.
    attr_ = static_cast<std::uint8_t>((attr_ & 0x0F) | ((background & 0x07) << 4));
}

void Screen::ScrollWindowUp() {
    // A cell's written mark moves with it: what was written since the marks
    // were forgotten is still that text, a row higher.
    for (int row = window_.top; row < window_.bottom; ++row)
        for (int col = window_.left; col <= window_.right; ++col) {
            // Going from the top down, each row is read before it is overwritten.
            cells_[Index(col, row)] = cells_[Index(col, row + 1)];
            written_[Index(col, row)] = written_[Index(col, row + 1)];
        }
    for (int col = window_.left; col <= window_.right; ++col) {
        cells_[Index(col, window_.bottom)] = Cell{' ', attr_};
        // The fresh bottom row is blank in the model but unmarked, so RenderChanges leaves a
        // child's cells there alone until something is written.
        written_[Index(col, window_.bottom)] = false;
    }
}

void Screen::LineFeed() {
    // A cursor placed below the window also takes the scrolling branch and keeps its row.
    if (cursorY_ < window_.bottom)
        ++cursorY_;
    else
        ScrollWindowUp();
}

void Screen::Write(std::uint8_t c) {
    switch (c) {
        case 13:
            cursorX_ = window_.left;
            return;
        case 10:
            LineFeed();
            return;
        case 8:
            if (cursorX_ > window_.left) --cursorX_;
            return;
        case 7:
            ++bells_;
            return;
        default:
            break;
    }
    Put(cursorX_, cursorY_, Cell{c, attr_});
    // The wrap happens at once rather than at the next character, so filling the window's bottom
    // right cell already scrolls the window.
    if (++cursorX_ > window_.right) {
        cursorX_ = window_.left;
        LineFeed();
    }
}

void Screen::Write(std::string_view s) {
    for (char c : s) Write(static_cast<std::uint8_t>(c));
}

void Screen::WriteLineEnd() {
    Write(13);
    Write(10);
}

// Clamps to the screen, not to the window, so the cursor may end up outside the current window.
void Screen::PlaceCursorAbsolute(int column, int row) {
    if (column < 1) column = 1;
    if (column > kWidth) column = kWidth;
    if (row < 1) row = 1;
    if (row > kHeight) row = kHeight;
    cursorX_ = column;
    cursorY_ = row;
}

int Screen::TakeBells() {
    int n = bells_;
    bells_ = 0;
    return n;
}

std::string_view Screen::RowText(int row) const {
    for (int col = 1; col <= kWidth; ++col)
        rowBuffer_[col - 1] = static_cast<char>(At(col, row).ch);
    // The view points into a buffer shared by all calls on this screen: the next RowText
    // overwrites it.
    return {rowBuffer_.data(), rowBuffer_.size()};
}

}  // namespace tolma
