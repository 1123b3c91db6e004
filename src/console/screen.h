// The 80 x 25 text screen as a model: cells, the current window, cursor,
// attribute and cursor visibility. Every console rule lives here, once, for
// every platform; backends only present the model.
#pragma once

#include <array>
#include <bitset>
#include <cassert>
#include <cstdint>
#include <string_view>

namespace tolma {

struct Cell {
    std::uint8_t ch = ' ';     // code page 437
    std::uint8_t attr = 0x07;  // foreground bits 0-3, background bits 4-6
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A text window in 1-based screen coordinates.
struct Window {
    int left = 1, top = 1, right = 80, bottom = 25;
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    friend bool operator==(const Window&, const Window&) = default;
};

class Screen {
  public:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 25;

    Screen();

    // Makes (l, t, r, b) current and homes the cursor; off-screen or
    // inverted windows are ignored.
    void SetWindow(int left, int top, int right, int bottom);
    const Window& CurrentWindow() const { return window_; }

    void ClearWindow();
    void ClearToEndOfLine();
    // Window-relative; a position outside the window is ignored.
    void GotoXY(int column, int row);
    int WhereX() const { return cursorX_ - window_.left + 1; }
    int WhereY() const { return cursorY_ - window_.top + 1; }

    void TextColor(int foreground);
    void TextBackground(int background);
    std::uint8_t Attribute() const { return attr_; }
    void SetAttribute(std::uint8_t attr) { attr_ = attr; }

    // Writes at the cursor: 13 column 1, 10 row down, 8 left unless in
    // column 1, 7 bell; every other code is shown. Wraps and scrolls inside
    // the window.
    void Write(std::uint8_t c);
    void Write(std::string_view s);
    void WriteLineEnd();

    // Whether attribute bit 7 means a bright background (the Win32 console)
    // rather than blinking (the DOS screen).
    void SetBrightBackgrounds(bool on) { brightBackgrounds_ = on; }
    bool BrightBackgrounds() const { return brightBackgrounds_; }

    void HideCursor() { cursorVisible_ = false; }
    void ShowCursor() { cursorVisible_ = true; }
    bool CursorVisible() const { return cursorVisible_; }

    // Absolute, 1-based screen positions.
    const Cell& At(int column, int row) const { return cells_[Index(column, row)]; }
    void Put(int column, int row, Cell cell) {
        cells_[Index(column, row)] = cell;
        written_[Index(column, row)] = true;
    }
    // Whether a cell was written (even with the same content) since
    // ForgetWritten, the mark moving with the cell when the window scrolls:
    // after a child program drew on the terminal, only such cells are sent
    // again, so what the child printed stays until drawn over; at a way out,
    // only such cells are what it wrote.
    bool Written(int column, int row) const { return written_[Index(column, row)]; }
    void ForgetWritten() { written_.reset(); }
    int CursorColumn() const { return cursorX_; }
    int CursorRow() const { return cursorY_; }
    // Used after a child ran: the backend tells where the terminal's cursor is.
    void PlaceCursorAbsolute(int column, int row);

    // Bells written since the backend last took them.
    int TakeBells();
    // Text of one screen row's characters (for tests and diagnostics).
    std::string_view RowText(int row) const;

  private:
    // Callers keep to the screen: the console clips to its window first.
    static int Index(int column, int row) {
        assert(column >= 1 && column <= kWidth && row >= 1 && row <= kHeight);
        return (row - 1) * kWidth + (column - 1);
    }
    void LineFeed();
    void ScrollWindowUp();
    // Blanks the rows from `top` to `bottom`, each from column `from` to the
    // window's right edge.
    void BlankRows(int top, int bottom, int from);

    std::array<Cell, kWidth * kHeight> cells_{};
    std::bitset<kWidth * kHeight> written_;
    Window window_{};
    int cursorX_ = 1, cursorY_ = 1;
    std::uint8_t attr_ = 0x07;
    bool cursorVisible_ = true;
    bool brightBackgrounds_ = false;
    int bells_ = 0;
    mutable std::array<char, kWidth> rowBuffer_{};
};

}  // namespace tolma
