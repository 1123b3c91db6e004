// The rows and place a terminal shows the 80 x 25 model in, and the bytes
// the renderer sends through such a view.
#include "platform/posix/screen_view.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/posix/terminal_renderer.h"

namespace tolma {
namespace {

void WriteAt(Screen& screen, int column, int row, std::string_view text, int background = 0) {
    screen.GotoXY(column, row);
    screen.TextColor(7);
    screen.TextBackground(background);
    screen.Write(text);
}

TEST(ScreenView, TheRowLeftOutAndThePlaceOnTheTerminal) {
    const struct {
        const char* name;
        int columns, rows;
        const char* row25;  // text on row 25, or nothing
        int row25Background;
        ScreenView view;
    } cases[] = {
        {"80 x 25", 80, 25, nullptr, 0, {1, 25, 0, 0, false, true}},
        {"no size reported", 0, 0, "prompt", 0, {1, 25, 0, 0, false, true}},
        {"24 rows, last row empty", 80, 24, nullptr, 0, {1, 24, 0, 0, false, true}},
        {"24 rows, prompt on the last row", 80, 24, "Press Enter", 0, {2, 24, 0, 0, false, true}},
        {"24 rows, a coloured bar on the last row", 80, 24, " ", 1, {2, 24, 0, 0, false, true}},
        {"120 x 40", 120, 40, nullptr, 0, {1, 25, 20, 7, true, false}},
        {"81 x 26: the odd spare one after", 81, 26, nullptr, 0, {1, 25, 0, 0, true, false}},
        {"100 x 24", 100, 24, "x", 0, {2, 24, 10, 0, true, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        WriteAt(screen, 1, 1, "header");
        if (c.row25) WriteAt(screen, 1, 25, c.row25, c.row25Background);
        EXPECT_EQ(ChooseView(screen, c.columns, c.rows), c.view);
    }
}

// On 80 x 25 the bytes are those of the whole-screen draw, as they were.
TEST(ScreenView, TheWholeScreenViewSendsTheSameBytes) {
    Screen screen;
    WriteAt(screen, 3, 4, "some text");
    WriteAt(screen, 1, 25, "bottom", 1);
    TerminalShadow plain, viewed;
    plain.Forget();
    viewed.Forget();
    EXPECT_EQ(RenderChanges(plain, screen),
              RenderChanges(viewed, screen, ChooseView(screen, 80, 25)));
}

TEST(ScreenView, RowsAndCursorGoToTheirPlaceOnTheTerminal) {
    Screen screen;
    WriteAt(screen, 1, 1, "first");
    WriteAt(screen, 5, 2, "second");
    WriteAt(screen, 1, 25, "last");
    screen.GotoXY(9, 2);
    {
        // 24 rows with text on row 25: model row 2 is the terminal's row 1.
        TerminalShadow shadow;
        shadow.Forget();
        const std::string bytes = RenderChanges(shadow, screen, ChooseView(screen, 80, 24));
        EXPECT_EQ(bytes.find("first"), std::string::npos);
        EXPECT_EQ(bytes.find("\x1b[1;1H\x1b[0;37;40m    second"), 0u) << bytes;
        EXPECT_NE(bytes.find("last"), std::string::npos);
        EXPECT_EQ(bytes.substr(bytes.size() - 6), "\x1b[1;9H");
    }
    {
        // Centred on 120 x 40: 20 columns and 7 rows before the view.
        TerminalShadow shadow;
        shadow.Forget();
        const std::string bytes = RenderChanges(shadow, screen, ChooseView(screen, 120, 40));
        EXPECT_NE(bytes.find("\x1b[8;21H"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("\x1b[9;21H    second"), std::string::npos) << bytes;
        EXPECT_NE(bytes.find("\x1b[32;21Hlast"), std::string::npos) << bytes;
        EXPECT_EQ(bytes.substr(bytes.size() - 7), "\x1b[9;29H");
    }
    {
        // A cursor on the row left out is hidden.
        screen.GotoXY(1, 25);
        Screen empty25 = screen;
        TerminalShadow shadow;
        shadow.Forget();
        ScreenView view = ChooseView(screen, 80, 24);
        view.firstRow = 1;
        const std::string bytes = RenderChanges(shadow, empty25, view);
        EXPECT_NE(bytes.find("\x1b[?25l"), std::string::npos);
    }
}

// A line move through a view that does not fill the terminal sets its
// region in the terminal's rows and resets the pen first beside margins.
TEST(ScreenView, LineMovesInACentredViewStayInsideIt) {
    Screen before;
    for (int row = 2; row <= 24; ++row) WriteAt(before, 1, row, "line " + std::to_string(row), 1);
    Screen after;
    for (int row = 2; row <= 24; ++row)
        WriteAt(after, 1, row, "line " + std::to_string(row + 1), 1);
    const ScreenView view = ChooseView(before, 120, 40);
    TerminalShadow shadow;
    shadow.Forget();
    RenderChanges(shadow, before, view);
    const std::string bytes = RenderChanges(shadow, after, view);
    EXPECT_NE(bytes.find("\x1b[0m\x1b[9;31r\x1b[9;21H\x1b[M\x1b[r"), std::string::npos) << bytes;
}

}  // namespace
}  // namespace tolma
