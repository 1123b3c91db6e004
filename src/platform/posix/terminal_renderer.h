// Turns the screen model into the bytes an ANSI/xterm-style terminal needs
// to show it, sending only what differs from what the terminal already
// shows. Pure: the terminal's state is the shadow passed in, so a test or a
// benchmark can look at the exact bytes.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/cp437.h"
#include "console/screen.h"
#include "platform/posix/screen_view.h"

namespace tolma {

// What the terminal shows, as far as we know it. Unknown cells, an unknown
// cursor position, pen or cursor visibility are always sent. Cells and the
// cursor are counted in the view's rows and columns (ScreenView), not the
// terminal's.
struct TerminalShadow {
    enum class CellState : std::uint8_t {
        Unknown,  // sent at the next draw
        Known,    // sent when the model's cell differs
        Child,    // a child program may have drawn here: sent once the model writes it
    };
    std::array<Cell, Screen::kWidth * Screen::kHeight> cells{};
    std::array<CellState, Screen::kWidth * Screen::kHeight> state{};
    int column = 0, row = 0;  // 1-based cursor position; 0 when unknown
    int attr = -1;            // the pen (a cell attribute); -1 when unknown
    int cursorVisible = -1;   // 0, 1, or -1 when unknown
    // How glyphs are sent: set once from the terminal's character set.
    cp437::GlyphForm glyphs = cp437::GlyphForm::Utf8;

    // Forgets everything: at start, or when the terminal was taken away.
    void Forget();
    // A child program ran: every cell may hold its output, which stays until
    // the model writes the cell (the caller then clears the model's written
    // marks); the cursor is where the terminal reported it (0: unknown).
    void ChildDrew(int cursorColumn, int cursorRow);
};

// The bytes that bring the terminal from `shadow` to `screen` as `view`
// shows it (cells, then cursor visibility and position); updates the shadow
// to match. Cells a child drew on are sent only where the model wrote since
// (Screen::Written). A cursor on a row the view leaves out is hidden.
std::string RenderChanges(TerminalShadow& shadow, const Screen& screen,
                          const ScreenView& view = {});

// The ANSI colour number (red in bit 0, blue in bit 2) of a PC colour
// (blue in bit 0, red in bit 2); bit 3, the bright half, is kept.
int AnsiColour(int dosColour);
// The SGR sequence for a cell attribute: foreground 0-7 as 30-37 and 8-15
// as 90-97, background 40-47, bit 7 as blink; colours in ANSI order.
std::string SgrFor(std::uint8_t attr, bool brightBackgrounds = false);
// The shortest SGR sequence that takes the pen `from` (an attribute, or -1
// when unknown: then the whole form) to `to`: only the parts that differ,
// or the whole form where that is shorter. Empty when nothing changes.
std::string SgrChange(int from, std::uint8_t to, bool brightBackgrounds = false);

}  // namespace tolma
