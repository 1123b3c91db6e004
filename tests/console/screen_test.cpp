/*
 * Drives a fresh screen model through its window, cursor, colour and text calls and reads the
 * resulting cells back, with no terminal involved. Columns and rows count from 1. GotoXY, WhereX
 * and WhereY are relative to the current window, while At, Put, CursorColumn and CursorRow are
 * absolute. An attribute byte holds the foreground in its low four bits, the background in bits 4
 * to 6 and blinking in bit 7.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

namespace tolma {
namespace {

TEST(Screen, StartsWithTheAttributeUnderTheCursorAndTheWholeWindow) {
    Screen screen;
    EXPECT_EQ(screen.Attribute(), 0x07);
    EXPECT_EQ(screen.CurrentWindow(), (Window{1, 1, 80, 25}));
    EXPECT_EQ(screen.WhereX(), 1);
    EXPECT_EQ(screen.WhereY(), 1);
}

TEST(Screen, IgnoresOffScreenAndInvertedWindows) {
    Screen screen;
    // A narrowed window shows that a refused call keeps the window already set instead of falling
    // back to the whole screen.
    screen.SetWindow(2, 9, 78, 22);
    for (Window bad : {Window{0, 1, 80, 25}, Window{1, 1, 81, 25}, Window{1, 1, 80, 26},
                       Window{10, 5, 9, 6}, Window{1, 7, 80, 6}}) {
        screen.SetWindow(bad.left, bad.top, bad.right, bad.bottom);
        EXPECT_EQ(screen.CurrentWindow(), (Window{2, 9, 78, 22}));
    }
}

TEST(Screen, WindowHomesTheCursorAndPositionsAreRelative) {
    Screen screen;
    screen.SetWindow(2, 9, 78, 22);
    EXPECT_EQ(screen.CursorColumn(), 2);
    EXPECT_EQ(screen.CursorRow(), 9);
    // The window's corner counts as 1,1, so column 26 lands on 2 + 26 - 1 = 27 and row 14 on 9 +
    // 14 - 1 = 22.
    screen.GotoXY(26, 14);
    EXPECT_EQ(screen.CursorColumn(), 27);
    EXPECT_EQ(screen.CursorRow(), 22);
    screen.GotoXY(78, 1);  // outside the window: ignored
    EXPECT_EQ(screen.WhereX(), 26);
    EXPECT_EQ(screen.WhereY(), 14);
}

TEST(Screen, ClearsInTheCurrentAttribute) {
    Screen screen;
    screen.SetWindow(10, 10, 20, 12);
    screen.TextBackground(1);
    screen.TextColor(14);
    screen.ClearWindow();
    EXPECT_EQ(screen.At(10, 10), (Cell{' ', 0x1E}));
    EXPECT_EQ(screen.At(20, 12), (Cell{' ', 0x1E}));
    EXPECT_EQ(screen.At(21, 12).attr, 0x07);
    EXPECT_EQ(screen.At(9, 10).attr, 0x07);

    // Window column 5 is absolute column 14 (10 + 5 - 1), so the clear runs from 14 to the
    // window's edge at 20 and leaves 13 and 21 alone.
    screen.GotoXY(5, 2);
    screen.TextBackground(0);
    screen.ClearToEndOfLine();
    EXPECT_EQ(screen.At(13, 11).attr, 0x1E);
    EXPECT_EQ(screen.At(14, 11).attr, 0x0E);
    EXPECT_EQ(screen.At(20, 11).attr, 0x0E);
    EXPECT_EQ(screen.At(21, 11).attr, 0x07);
    EXPECT_EQ(screen.WhereX(), 5);
}

TEST(Screen, ColourSettersKeepTheOtherHalf) {
    Screen screen;
    screen.TextBackground(4);
    screen.TextColor(15);
    EXPECT_EQ(screen.Attribute(), 0x4F);
    screen.TextBackground(9);  // only 0-7 reach the background
    EXPECT_EQ(screen.Attribute(), 0x1F);
    // 135 is 0x87: 7 becomes the foreground and the high bit sets blinking, giving 0x97 over
    // background 1. The next colour, below 128, turns blinking off.
    screen.TextColor(135);  // blinking light grey
    EXPECT_EQ(screen.Attribute(), 0x97);
    screen.TextColor(14);
    EXPECT_EQ(screen.Attribute(), 0x1E);
}

TEST(Screen, ControlCodesMoveTheCursorAndEveryOtherCodeIsShown) {
    Screen screen;
    screen.Write("ab");
    screen.Write(8);
    EXPECT_EQ(screen.WhereX(), 2);
    EXPECT_EQ(screen.At(2, 1).ch, 'b');  // a backspace erases nothing
    screen.Write(13);
    EXPECT_EQ(screen.WhereX(), 1);
    screen.Write(8);
    EXPECT_EQ(screen.WhereX(), 1);
    screen.Write(10);
    EXPECT_EQ(screen.WhereY(), 2);
    EXPECT_EQ(screen.WhereX(), 1);
    screen.Write(7);
    EXPECT_EQ(screen.TakeBells(), 1);
    EXPECT_EQ(screen.WhereX(), 1);
    for (int code : {0, 1, 9, 12, 26, 27, 127, 255}) screen.Write(static_cast<std::uint8_t>(code));
    EXPECT_EQ(screen.At(1, 2).ch, 0);
    EXPECT_EQ(screen.At(3, 2).ch, 9);
    EXPECT_EQ(screen.At(8, 2).ch, 255);
}

TEST(Screen, WrapsPastTheRightEdgeAndScrollsTheWindowOnly) {
    Screen screen;
    screen.Put(1, 1, Cell{'T', 0x07});
    screen.Put(1, 25, Cell{'B', 0x07});
    screen.SetWindow(5, 2, 9, 3);
    screen.Write("12345678");
    EXPECT_EQ(screen.At(9, 2).ch, '5');
    EXPECT_EQ(screen.At(7, 3).ch, '8');
    // Filling column 9 wraps at once, without waiting for another character, so the scroll lifts
    // 67890 to row 2 and blanks row 3.
    screen.Write("90");  // fills row 3, then wraps below the bottom: scroll
    EXPECT_EQ(screen.At(5, 2).ch, '6');
    EXPECT_EQ(screen.At(9, 2).ch, '0');
    EXPECT_EQ(screen.At(5, 3).ch, ' ');
    EXPECT_EQ(screen.WhereX(), 1);
    EXPECT_EQ(screen.WhereY(), 2);
    EXPECT_EQ(screen.At(1, 1).ch, 'T');
    EXPECT_EQ(screen.At(1, 25).ch, 'B');
}

TEST(Screen, LineEndOnTheBottomRowScrolls) {
    Screen screen;
    screen.GotoXY(1, 25);
    screen.Write("last");
    screen.WriteLineEnd();
    EXPECT_EQ(screen.RowText(24).substr(0, 4), "last");
    EXPECT_EQ(screen.RowText(25).substr(0, 4), "    ");
    EXPECT_EQ(screen.WhereY(), 25);
}

}  // namespace
}  // namespace tolma
