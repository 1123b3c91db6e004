#include "platform/posix/child_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "console/screen.h"

namespace tolma {
namespace {

// A model holding every byte with a spread of attributes, bit 7 included.
Screen EveryByte(bool brightBackgrounds) {
    Screen screen;
    screen.SetBrightBackgrounds(brightBackgrounds);
    for (int byte = 0; byte < 256; ++byte) {
        int column = 1 + byte % 80, row = 3 + byte / 80;
        screen.Put(
            column, row,
            Cell{static_cast<std::uint8_t>(byte), static_cast<std::uint8_t>((byte * 37) & 0xFF)});
    }
    screen.PlaceCursorAbsolute(12, 9);
    return screen;
}

TEST(ChildScreen, StartsWithTheModelsCellsAndCursor) {
    for (bool bright : {false, true}) {
        SCOPED_TRACE(bright ? "bright backgrounds" : "blinking");
        Screen model = EveryByte(bright);
        ChildScreen child(true);
        child.Prime(model);
        Screen copy;
        copy.SetBrightBackgrounds(bright);
        child.CopyInto(copy);
        for (int row = 1; row <= Screen::kHeight; ++row) {
            for (int column = 1; column <= Screen::kWidth; ++column) {
                Cell expected = model.At(column, row);
                if (expected.ch == 0) expected.ch = ' ';  // its glyph is a blank
                ASSERT_EQ(copy.At(column, row), expected) << column << "," << row;
            }
        }
        EXPECT_EQ(copy.CursorColumn(), 12);
        EXPECT_EQ(copy.CursorRow(), 9);
    }
}

TEST(ChildScreen, OutputContinuesAtTheCursorInCodePage437) {
    Screen model;
    model.PlaceCursorAbsolute(1, 4);
    ChildScreen child(true);
    child.Prime(model);
    // Box drawing, a PC symbol, a character code page 437 lacks, a wide one.
    child.Feed("\u2554\u2550\u255D \u263A \u20AC \u4E2D|\r\nnext");
    child.CopyInto(model);
    EXPECT_EQ(model.RowText(4).substr(0, 11), "\xC9\xCD\xBC \x01 ? ? |");
    EXPECT_EQ(model.RowText(5).substr(0, 5), "next ");
    EXPECT_EQ(model.CursorColumn(), 5);
    EXPECT_EQ(model.CursorRow(), 5);
}

TEST(ChildScreen, BellsRingOnTheProgramsScreen) {
    Screen model;
    ChildScreen child(true);
    child.Prime(model);
    child.Feed("a\a\ab");
    child.CopyInto(model);
    EXPECT_EQ(model.TakeBells(), 2);
    EXPECT_EQ(model.RowText(1).substr(0, 3), "ab ");
    child.CopyInto(model);
    EXPECT_EQ(model.TakeBells(), 0);
}

TEST(ChildScreen, UTF8SplitAcrossReadsIsOneCharacter) {
    Screen model;
    ChildScreen child(true);
    child.Prime(model);
    child.Feed("\xE2\x95");
    child.Feed("\x9D");
    child.CopyInto(model);
    EXPECT_EQ(model.At(1, 1).ch, 0xBC);
}

TEST(ChildScreen, ColoursBecomeTheSixteen) {
    const struct {
        const char* sgr;
        std::uint8_t dos;    // the attribute on the DOS screen
        std::uint8_t win32;  // where bit 7 is a bright background
    } cases[] = {
        {"", 0x07, 0x07},                       // the terminal's default pen
        {"\x1b[31m", 0x04, 0x04},               // ANSI red is PC colour 4
        {"\x1b[34;43m", 0x61, 0x61},            // blue on yellow (brown)
        {"\x1b[94m", 0x09, 0x09},               // bright blue
        {"\x1b[1;32m", 0x0A, 0x0A},             // bold is the bright half
        {"\x1b[7m", 0x70, 0x70},                // reverse
        {"\x1b[5m", 0x87, 0x07},                // blink
        {"\x1b[104m", 0x17, 0x97},              // a bright background
        {"\x1b[38;5;196m", 0x04, 0x04},         // 256 colours: (255,0,0)
        {"\x1b[38;2;250;250;90m", 0x0E, 0x0E},  // true colour near yellow
        {"\x1b[48;5;21m", 0x17, 0x17},          // (0,0,255): nearest is blue
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.sgr)));
        for (bool bright : {false, true}) {
            Screen model;
            model.SetBrightBackgrounds(bright);
            ChildScreen child(true);
            child.Prime(model);
            child.Feed(std::string("\x1b[H") + c.sgr + "X");
            child.CopyInto(model);
            EXPECT_EQ(model.At(1, 1).attr, bright ? c.win32 : c.dos) << bright;
        }
    }
}

TEST(ChildScreen, ModesStayInsideAndTheCursorVisibilityIsCopied) {
    Screen model;
    ChildScreen child(true);
    child.Prime(model);
    child.Feed("\x1b[5;10r\x1b[?6h\x1b[1;1HTOP\x1b[?25l");
    child.CopyInto(model);
    // Origin mode: row 1 of the region is row 5 of the screen.
    EXPECT_EQ(model.RowText(5).substr(0, 3), "TOP");
    EXPECT_FALSE(model.CursorVisible());
    // A curses program's alternate screen hands the normal one back.
    child.Feed("\x1b[?1049h\x1b[HPROMPT\x1b[?1049l\x1b[?25h");
    child.CopyInto(model);
    EXPECT_EQ(model.RowText(1).substr(0, 6), "      ");
    EXPECT_EQ(model.RowText(5).substr(0, 3), "TOP");
    EXPECT_TRUE(model.CursorVisible());
}

TEST(ChildScreen, KeepsTheNewestLinesWithWhatScrolledAway) {
    Screen model;
    model.Write("Executing External Program:");
    model.PlaceCursorAbsolute(1, 2);
    ChildScreen child(true);
    child.Prime(model);
    for (int i = 1; i <= 1000; ++i) child.Feed("line " + std::to_string(i) + "   \r\n");
    std::vector<std::string> lines = child.Lines();
    ASSERT_EQ(lines.size(), ChildScreen::kKeptLines);
    EXPECT_EQ(lines.back(), "line 1000");  // trailing blanks and empty rows cut
    EXPECT_EQ(lines.front(), "line 301");

    ChildScreen few(true);
    few.Prime(model);
    few.Feed("one\r\ntwo\r\n");
    EXPECT_EQ(few.Lines(), (std::vector<std::string>{"Executing External Program:", "one", "two"}));
}

// PGP's full reset (ESC c) clears its screen, never the run's kept lines,
// also when the ESC and the "c" come in two pieces.
TEST(ChildScreen, AFullResetKeepsTheLinesShownBeforeIt) {
    Screen model;
    model.Write("Executing External Program:");
    model.PlaceCursorAbsolute(1, 2);
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "one piece");
        ChildScreen child(true);
        child.Prime(model);
        child.Feed("one\r\ntwo\r\n");
        if (split) {
            child.Feed("\x1b");
            child.Feed("cthree\r\n");
        } else {
            child.Feed(
                "\x1b"
                "cthree\r\n");
        }
        child.Feed("\x1b[cfour");  // a device-attributes question is no reset
        EXPECT_EQ(child.Lines(), (std::vector<std::string>{"Executing External Program:", "one",
                                                           "two", "three", "four"}));
    }
}

TEST(ChildScreen, AnswersAndKeysGoToTheChild) {
    Screen model;
    model.PlaceCursorAbsolute(7, 3);
    ChildScreen child(true);
    std::string sent;
    child.OnBytesForChild([&](std::string_view bytes) { sent += bytes; });
    child.Prime(model);
    // The cursor-position question is answered by the emulator.
    child.Feed("\x1b[6n");
    EXPECT_EQ(sent, "\x1b[3;7R");
    sent.clear();
    child.Type("ab\x03\x1b[A\x1b[1;5A");
    EXPECT_EQ(sent, "ab\x03\x1b[A\x1b[1;5A");
    // Cursor keys as the child's cursor-key mode wants them.
    child.Feed("\x1b[?1h");
    sent.clear();
    child.Type("x\x1b[Ay\x1bOB");
    EXPECT_EQ(sent, "x\x1bOAy\x1bOB");
}

}  // namespace
}  // namespace tolma
