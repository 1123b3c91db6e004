// The renderer's bytes replayed through a real terminal emulator (libvterm):
// after every draw, scrolls in either direction and by several rows
// included, the terminal must show exactly the model's glyphs and colours.
#include <gtest/gtest.h>
#include <vterm.h>

#include <memory>
#include <string>

#include "base/cp437.h"
#include "platform/posix/terminal_renderer.h"

namespace tolma {
namespace {

// A terminal of 80 x 25 that takes the renderer's bytes.
class Terminal {
  public:
    Terminal() : vt_(vterm_new(Screen::kHeight, Screen::kWidth), vterm_free) {
        vterm_set_utf8(vt_.get(), 1);
        screen_ = vterm_obtain_screen(vt_.get());
        vterm_screen_reset(screen_, 1);
    }
    void Feed(const std::string& bytes) {
        vterm_input_write(vt_.get(), bytes.data(), bytes.size());
    }

    // Every cell against the model: glyph, foreground, background.
    void ExpectShows(const Screen& model) const {
        for (int row = 1; row <= Screen::kHeight; ++row)
            for (int column = 1; column <= Screen::kWidth; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
                const Cell& want = model.At(column, row);
                char32_t glyph = cell.chars[0] ? cell.chars[0] : U' ';
                ASSERT_EQ(glyph, cp437::Glyph(want.ch)) << "column " << column << ", row " << row;
                ASSERT_EQ(Colour(cell.fg), AnsiColour(want.attr & 0x0F))
                    << "foreground, column " << column << ", row " << row;
                ASSERT_EQ(Colour(cell.bg), AnsiColour((want.attr >> 4) & 0x07))
                    << "background, column " << column << ", row " << row;
            }
    }

  private:
    static int Colour(const VTermColor& colour) {
        return VTERM_COLOR_IS_INDEXED(&colour) ? colour.indexed.idx : -1;
    }
    std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
    VTermScreen* screen_;
};

// A viewer-like page: a header and a status row in white on blue, and 23
// rows of text lines `top` on, in three colours, some of them short.
void DrawPage(Screen& screen, int top) {
    screen.TextBackground(1);
    screen.TextColor(15);
    screen.GotoXY(1, 1);
    screen.ClearToEndOfLine();
    screen.Write(" Header");
    screen.GotoXY(1, 25);
    screen.ClearToEndOfLine();
    screen.Write(" Status: line " + std::to_string(top + 1));
    screen.TextBackground(0);
    for (int k = 0; k < 23; ++k) {
        const int line = top + k;
        screen.GotoXY(1, 2 + k);
        screen.TextColor(line % 5 == 0 ? 12 : line % 3 == 0 ? 15 : 7);
        screen.ClearToEndOfLine();
        std::string text = "Line " + std::to_string(line) + " \xC4\xB3\xDB";
        text.append(static_cast<std::size_t>((line * 7) % 60), static_cast<char>('a' + line % 26));
        screen.Write(text);
    }
    screen.GotoXY(1, 1);
}

TEST(TerminalReplay, ScrolledPagesShowTheModel) {
    Screen screen;
    screen.HideCursor();
    TerminalShadow shadow;
    shadow.Forget();
    Terminal terminal;
    DrawPage(screen, 0);
    terminal.Feed(RenderChanges(shadow, screen));
    terminal.ExpectShows(screen);

    // Down and Up by one line, by three, by a page, and back to the start.
    struct Step {
        int top;
        bool scrolls;  // a move of the rows is the shorter way
    };
    const Step steps[] = {{1, true}, {2, true},   {1, true},  {4, true},
                          {1, true}, {24, false}, {23, true}, {0, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.top);
        DrawPage(screen, step.top);
        const std::string bytes = RenderChanges(shadow, screen);
        terminal.Feed(bytes);
        terminal.ExpectShows(screen);
        EXPECT_EQ(bytes.find("\x1b[2;24r") != std::string::npos, step.scrolls) << bytes.size();
        EXPECT_EQ(RenderChanges(shadow, screen), "");
    }
}

TEST(TerminalReplay, ShortestPenChangesKeepTheColoursRight) {
    Screen screen;
    TerminalShadow shadow;
    shadow.Forget();
    Terminal terminal;
    terminal.Feed(RenderChanges(shadow, screen));
    // Every pair of foreground and background, run after run on one row.
    for (int background = 0; background < 8; ++background) {
        screen.GotoXY(1, 3 + background);
        for (int foreground = 0; foreground < 16; ++foreground) {
            screen.TextColor(foreground);
            screen.TextBackground((background + foreground) % 8);
            screen.Write("ab ");
        }
    }
    const std::string bytes = RenderChanges(shadow, screen);
    terminal.Feed(bytes);
    terminal.ExpectShows(screen);
    // Only the first change of the pen is sent whole.
    EXPECT_EQ(bytes.find("\x1b[0;", bytes.find("\x1b[0;") + 1), std::string::npos);
}

TEST(TerminalReplay, SgrChangeSendsOnlyWhatDiffers) {
    const struct {
        int from;
        std::uint8_t to;
        bool bright;
        const char* sgr;
    } cases[] = {
        {-1, 0x0C, false, "\x1b[0;91;40m"},  // pen unknown: whole
        {0x07, 0x07, false, ""},
        {0x07, 0x0C, false, "\x1b[91m"},       // foreground only
        {0x07, 0x17, false, "\x1b[44m"},       // background only
        {0x07, 0x1F, false, "\x1b[97;44m"},    // both
        {0x07, 0x87, false, "\x1b[5m"},        // blinking on
        {0x87, 0x07, false, "\x1b[25m"},       // and off
        {0x8C, 0x1F, false, "\x1b[0;97;44m"},  // the whole form is shorter
        {0x07, 0x87, true, "\x1b[100m"},       // a bright background instead
    };
    for (const auto& c : cases)
        EXPECT_EQ(SgrChange(c.from, c.to, c.bright), c.sgr) << c.from << " " << int(c.to);
}

}  // namespace
}  // namespace tolma
