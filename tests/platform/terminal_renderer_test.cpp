#include "platform/posix/terminal_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace tolma {
namespace {

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(TerminalRenderer, ColoursInAnsiOrderWithBrightAndBlink) {
    const struct {
        std::uint8_t attr;
        const char* sgr;
    } cases[] = {
        {0x07, "\x1b[0;37;40m"},    // light grey on black
        {0x01, "\x1b[0;34;40m"},    // blue
        {0x04, "\x1b[0;31;40m"},    // red
        {0x06, "\x1b[0;33;40m"},    // brown
        {0x09, "\x1b[0;94;40m"},    // light blue
        {0x0C, "\x1b[0;91;40m"},    // light red
        {0x0E, "\x1b[0;93;40m"},    // yellow
        {0x0F, "\x1b[0;97;40m"},    // white
        {0x08, "\x1b[0;90;40m"},    // dark grey
        {0x1F, "\x1b[0;97;44m"},    // white on blue
        {0x4E, "\x1b[0;93;41m"},    // yellow on red
        {0x70, "\x1b[0;30;47m"},    // black on light grey
        {0x8C, "\x1b[0;91;40;5m"},  // blinking light red
    };
    for (const auto& c : cases) EXPECT_EQ(SgrFor(c.attr), c.sgr) << int(c.attr);
    // Where bit 7 brightens the background (the Win32 edition) it never blinks.
    EXPECT_EQ(SgrFor(0x8C, true), "\x1b[0;91;100m");
    EXPECT_EQ(SgrFor(0x9F, true), "\x1b[0;97;104m");
    EXPECT_EQ(SgrFor(0x1F, true), "\x1b[0;97;44m");
}

TEST(TerminalRenderer, SecondDrawOfAnUnchangedScreenSendsNothing) {
    Screen screen;
    screen.TextColor(14);
    screen.Write("Hello");
    TerminalShadow shadow;
    shadow.Forget();
    std::string first = RenderChanges(shadow, screen);
    EXPECT_EQ(Count(first, "Hello"), 1u);
    EXPECT_EQ(RenderChanges(shadow, screen), "");
}

TEST(TerminalRenderer, OnlyChangedCellsAreSent) {
    Screen screen;
    TerminalShadow shadow;
    shadow.Forget();
    RenderChanges(shadow, screen);

    screen.GotoXY(10, 5);
    screen.TextColor(12);
    screen.Write("ab");
    screen.GotoXY(1, 1);
    // Move to row 5 column 10, the pen, the two glyphs, the cursor home.
    EXPECT_EQ(RenderChanges(shadow, screen), "\x1b[5;10H\x1b[0;91;40mab\x1b[1;1H");
}

TEST(TerminalRenderer, GlyphsAndCursorState) {
    Screen screen;
    TerminalShadow shadow;
    shadow.Forget();
    RenderChanges(shadow, screen);

    screen.Put(1, 2, Cell{0xC9, 0x07});
    screen.Put(2, 2, Cell{0x01, 0x07});
    screen.Put(3, 2, Cell{0xCD, 0x07});
    screen.HideCursor();
    // After a control-byte symbol the next cell is placed explicitly.
    EXPECT_EQ(RenderChanges(shadow, screen),
              "\x1b[2;1H\u2554\u263A\x1b[2;3H\u2550\x1b[?25l\x1b[1;1H");
    screen.ShowCursor();
    EXPECT_EQ(RenderChanges(shadow, screen), "\x1b[?25h");
}

TEST(TerminalRenderer, ForgottenCellsAreAllSentAgain) {
    Screen screen;
    screen.Write("x");
    TerminalShadow shadow;
    shadow.Forget();
    std::string first = RenderChanges(shadow, screen);
    shadow.Forget();
    EXPECT_EQ(RenderChanges(shadow, screen), first);
    // 2000 cells: each is sent once, every row begins with a position.
    EXPECT_EQ(Count(first, "H"), 25u + 1u);
}

TEST(TerminalRenderer, WhatAChildPrintedStaysUntilTheModelWritesThere) {
    Screen screen;
    screen.Write("Before");
    TerminalShadow shadow;
    shadow.Forget();
    RenderChanges(shadow, screen);

    // The child left the terminal's cursor at row 3, column 7.
    screen.PlaceCursorAbsolute(7, 3);
    shadow.ChildDrew(7, 3);
    screen.ForgetWritten();
    // Unchanged model: nothing is drawn over the child's output; the cursor
    // visibility is sent because the child may have changed it.
    EXPECT_EQ(RenderChanges(shadow, screen), "\x1b[?25h");

    // A write reaches the terminal even where the model held the same cell.
    screen.GotoXY(1, 1);
    screen.Write("B");
    EXPECT_EQ(RenderChanges(shadow, screen), "\x1b[1;1H\x1b[0;37;40mB");

    // Clearing the window draws over everything the child printed.
    screen.ClearWindow();
    std::string cleared = RenderChanges(shadow, screen);
    EXPECT_EQ(Count(cleared, "H"), 25u + 1u);
    EXPECT_EQ(RenderChanges(shadow, screen), "");
}

}  // namespace
}  // namespace tolma
