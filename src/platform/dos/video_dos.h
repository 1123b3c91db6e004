// The PC's text screen: the cells in video memory (B800h, B000h on a
// monochrome adapter), the cursor and its shape through the video BIOS
// (int 10h), page 0.
#pragma once

#include <cstdint>

namespace tolma::platform::dos {

class Video {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;

    // Finds the text mode; a graphics or 40-column mode becomes colour
    // text (mode 3), as the screen must be 80 x 25 cells.
    void TakeTextMode();

    // A cell as video memory holds it: the character in the low byte, the
    // attribute in the high byte; 0-based column and row.
    std::uint16_t Read(int column, int row) const;
    void Write(int column, int row, std::uint16_t cell) const;

    // 0-based, as the BIOS counts.
    void PlaceCursor(int column, int row) const;
    void WhereCursor(int& column, int& row) const;
    // The cursor's start and end scan lines (CH, CL); bit 5 of the start
    // hides it.
    std::uint16_t CursorShape() const;
    void SetCursorShape(std::uint16_t shape) const;
    std::uint16_t NormalShape() const { return monochrome_ ? 0x0B0C : 0x0607; }
    static constexpr std::uint16_t kHiddenShape = 0x2000;

    // Attribute bit 7: a bright background, or blinking (the PC's default).
    void SetBrightBackgrounds(bool on) const;
    // One beep, the cursor staying where it is.
    void Beep() const;

  private:
    std::uint16_t segment_ = 0xB800;
    bool monochrome_ = false;
};

}  // namespace tolma::platform::dos
