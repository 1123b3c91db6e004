/*
 * Reads and writes screen cells straight in video memory, while the mode, cursor, blinking and
 * beep go through one int 10h helper. TakeTextMode comes first: it picks the segment that Read and
 * Write use, and until then they address the colour adapter's memory at B800h.
 */
#include "platform/dos/video_dos.h"

namespace tolma::platform::dos {

namespace {

constexpr std::uint8_t kMonochromeText = 7;
constexpr std::uint8_t kColourText = 3;

using VideoCell = volatile std::uint16_t __seg_fs*;

// FS is the program's window on video memory; a child or a driver may
// have changed it, so it is loaded for every access.
VideoCell CellAt(std::uint16_t segment, int column, int row) {
    asm volatile("movw %0, %%fs" : : "r"(segment));
    // Two bytes a cell, row after row: column 79 of row 24 lies at (24 * 80 + 79) * 2 = 3998.
    return reinterpret_cast<VideoCell>(
        static_cast<std::uintptr_t>((row * Video::kColumns + column) * 2));
}

struct BiosRegisters {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
};

BiosRegisters Bios10(std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0,
                     std::uint16_t dx = 0) {
    BiosRegisters r{ax, bx, cx, dx};
    // Some video BIOSes lose BP and SI on scrolling and mode calls.
    asm volatile(
        "pushl %%ebp\n\t"
        "pushl %%esi\n\t"
        "int $0x10\n\t"
        "popl %%esi\n\t"
        "popl %%ebp"
        : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx)
        :
        : "cc", "memory");
    return r;
}

}  // namespace

void Video::TakeTextMode() {
    std::uint8_t mode = Bios10(0x0F00).ax & 0xFF;
    if (mode != 2 && mode != kColourText && mode != kMonochromeText) {
        // The bare mode number leaves AH 0, the set-mode call, which also clears the screen.
        Bios10(kColourText);
        mode = kColourText;
    }
    monochrome_ = mode == kMonochromeText;
    segment_ = monochrome_ ? 0xB000 : 0xB800;
}

std::uint16_t Video::Read(int column, int row) const {
    return *CellAt(segment_, column, row);
}

void Video::Write(int column, int row, std::uint16_t cell) const {
    *CellAt(segment_, column, row) = cell;
}

void Video::PlaceCursor(int column, int row) const {
    // DH takes the row and DL the column: row 24, column 79 gives 184Fh.
    Bios10(0x0200, 0, 0,
           static_cast<std::uint16_t>((row << 8) | static_cast<std::uint8_t>(column)));
}

void Video::WhereCursor(int& column, int& row) const {
    std::uint16_t place = Bios10(0x0300).dx;
    column = place & 0xFF;
    row = place >> 8;
}

std::uint16_t Video::CursorShape() const {
    return Bios10(0x0300).cx;
}

void Video::SetCursorShape(std::uint16_t shape) const {
    Bios10(0x0100, 0, shape);
}

void Video::SetBrightBackgrounds(bool on) const {
    // BL 0 selects bright backgrounds and 1 blinking, so the flag goes in inverted.
    Bios10(0x1003, on ? 0 : 1);
}

void Video::Beep() const {
    Bios10(0x0E07);
}

}  // namespace tolma::platform::dos
