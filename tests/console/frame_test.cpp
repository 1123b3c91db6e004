/*
 * Draws the main screen and its banner on a test console and compares the resulting cells with
 * expected pictures and areas. The glyph and colour tables give the frame row by row, and small
 * helpers turn screen rows into strings of the same form, so a failure prints as a readable line.
 * Tests that must tell written cells from untouched ones first fill the screen with a marker. The
 * banner is drawn after the frame, since it is judged by what it changes on top of it. Columns and
 * rows count from 1, while the tables and strings count from 0.
 */
#include "console/frame.h"

#include <gtest/gtest.h>

#include <string>

#include "console/pipe_write.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

// The frame as characters: '#' full block, '_' lower half, '^' upper half,
// 'o' degree sign, '1' '2' '3' light, medium and dark shade, 'v' and 'A' the
// triangles down and up, '.' the middle dot, '~' a cell left as it was.
constexpr std::string_view kFrameText[25] = {
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "##^^^^^^^^^^^^^^^^^^^^^^^^^^^^oo                oo^^^^^^^^^^^^^^^^^^^^^^^^^^^^##",
    "#                                                                              #",
    "3                                                                              3",
    "3                                                                              3",
    "2                                                                              2",
    "1                                                                              1",
    "1                                                                              1",
    "v                                                                              v",
    ".                                                                              .",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
    ".                                                                              .",
    "A                                                                              A",
    "1                                                                              1",
    "1                                                                              1",
    "2                                                                              2",
    "3                                                                              3",
    "3                                                                              3",
    "#_                                                                            _#",
    "^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^oo                 oo^^^^^^^^^^^^^^^^^^^^^^^^^^^^^",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
};

// Foreground of every cell, one hex digit; 'E' is the untouched marker.
constexpr std::string_view kFrameColours[25] = {
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
    "11111111199999999777777788888888888888888888888888888888777777799999999111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111111111111111111111111111111111111111111111111111111111111111111111111111",
    "11111111199999999777777788888888888888888888888888888888877777779999999111111111",
    "EEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEE",
};

// What the screen holds before drawing: a marker no drawing would produce.
constexpr Cell kMarker{'~', 0x4E};

// Maps a screen byte to its letter in kFrameText. An unexpected byte becomes '?', which occurs
// nowhere in the table, so the row comparison fails instead of hiding it.
char Glyph(std::uint8_t ch) {
    switch (ch) {
        case 0xDB:
            return '#';
        case 0xDC:
            return '_';
        case 0xDF:
            return '^';
        case 0xF8:
            return 'o';
        case 0xB0:
            return '1';
        case 0xB1:
            return '2';
        case 0xB2:
            return '3';
        case 0x1F:
            return 'v';
        case 0x1E:
            return 'A';
        case 0xFA:
            return '.';
        case ' ':
            return ' ';
        case '~':
            return '~';
        default:
            return '?';
    }
}

// Has to run before the drawing under test. A cell that was skipped then keeps '~' on background
// 4, whereas on a cleared screen it would look the same as one drawn as a blank on black.
void FillWithMarker(Screen& screen) {
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) screen.Put(col, row, kMarker);
}

// Column 1 becomes index 0, so the result lines up with a row of kFrameText.
std::string GlyphRow(const Screen& screen, int row) {
    std::string text;
    for (int col = 1; col <= 80; ++col) text += Glyph(screen.At(col, row).ch);
    return text;
}

// Takes the low four bits of the attribute as one hex digit: the marker's 4Eh gives 'E' and 01h
// gives '1'. The background is dropped here and needs its own check.
std::string ColourRow(const Screen& screen, int row) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (int col = 1; col <= 80; ++col) text += kHex[screen.At(col, row).attr & 0x0F];
    return text;
}

// Must agree with the rows of '~' in kFrameText and of 'E' in kFrameColours: the top and bottom
// rows and the gap in the sides, rows 11 to 15.
bool Untouched(int row) {
    return row == 1 || row == 25 || (row >= 11 && row <= 15);
}

// One pair of tables serves both editions, so the frame has to come out identical in each.
TEST(Frame, MainScreenCellsAndColours) {
    for (Edition edition : {Edition::Dos, Edition::Win32}) {
        SCOPED_TRACE(edition == Edition::Dos ? "DOS" : "Win32");
        test::TestRun run(edition);
        FillWithMarker(run.screen());
        DrawMainScreen(run.console);
        for (int row = 1; row <= 25; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(GlyphRow(run.screen(), row), kFrameText[row - 1]);
            EXPECT_EQ(ColourRow(run.screen(), row), kFrameColours[row - 1]);
            for (int col = 1; col <= 80; ++col) {
                // The whole upper half of the attribute is compared, bit 7 included. The marker
                // 4Eh leaves 4 in the untouched rows; drawn cells must have 0, black.
                std::uint8_t background = run.Attr(col, row) >> 4;
                EXPECT_EQ(background, Untouched(row) ? 4 : 0) << "column " << col;
            }
        }
        // Drawing also leaves its last attribute set on the screen, blue on black, which whatever
        // is written next would inherit.
        EXPECT_EQ(run.screen().Attribute(), 0x01);
    }
}

// Draws twice with foreign cells placed in between. The first drawing sets up the usual screen;
// the second must repaint around those cells without clearing the screen.
TEST(Frame, RedrawKeepsWhatLiesOutsideTheFrame) {
    test::TestRun run;
    DrawMainScreen(run.console);
    DrawBanner(run.console);
    // What an operation leaves in rows 1 and 25 and inside the side gap.
    for (int col = 1; col <= 80; ++col) {
        // Each area gets its own letter and a background other than black, so an overwritten cell
        // shows up and a failure tells which area it came from.
        run.screen().Put(col, 1, Cell{'t', 0x1F});
        run.screen().Put(col, 25, Cell{'b', 0x2E});
    }
    // Columns 1 and 80 stand for the gap here, as these are the columns where the frame draws its
    // sides in the neighbouring rows.
    for (int row = 11; row <= 15; ++row) {
        run.screen().Put(1, row, Cell{'l', 0x3A});
        run.screen().Put(80, row, Cell{'r', 0x4C});
    }
    DrawMainScreen(run.console);
    DrawBanner(run.console);
    for (int col = 1; col <= 80; ++col) {
        EXPECT_EQ(run.screen().At(col, 1), (Cell{'t', 0x1F})) << col;
        EXPECT_EQ(run.screen().At(col, 25), (Cell{'b', 0x2E})) << col;
    }
    for (int row = 11; row <= 15; ++row) {
        EXPECT_EQ(run.screen().At(1, row), (Cell{'l', 0x3A})) << row;
        EXPECT_EQ(run.screen().At(80, row), (Cell{'r', 0x4C})) << row;
    }
}

// True inside the areas the banner writes to.
bool InBanner(int col, int row) {
    // The large letters take six rows of 50 columns. Row 23 holds two fields of 22 columns each,
    // the version at the left and the credit at the right, both clear of the corner pieces in
    // columns 1, 2, 79 and 80.
    if (row >= 3 && row <= 8) return col >= 17 && col <= 66;
    if (row == 23) return (col >= 4 && col <= 25) || (col >= 56 && col <= 77);
    return false;
}

// Compares the screen before and after the banner. A changed cell has to lie inside the banner's
// areas, must have been a blank of the frame, and must end up on a black background.
TEST(Frame, BannerFillsOnlyTheFramesBlanks) {
    for (Edition edition : {Edition::Dos, Edition::Win32}) {
        SCOPED_TRACE(edition == Edition::Dos ? "DOS" : "Win32");
        test::TestRun run(edition);
        FillWithMarker(run.screen());
        DrawMainScreen(run.console);
        // A copy, not a reference: the banner is about to change the console's own screen.
        Screen frameOnly = run.screen();
        DrawBanner(run.console);
        for (int row = 1; row <= 25; ++row) {
            for (int col = 1; col <= 80; ++col) {
                const Cell& cell = run.screen().At(col, row);
                // Skipping equal cells leaves just the banner's changes to be judged; the rest of
                // the frame is covered by the test of the main screen.
                if (cell == frameOnly.At(col, row)) continue;
                SCOPED_TRACE("column " + std::to_string(col) + " row " + std::to_string(row));
                EXPECT_TRUE(InBanner(col, row));
                EXPECT_EQ(frameOnly.At(col, row).ch, ' ');
                EXPECT_EQ(cell.attr & 0xF0, 0);
            }
        }
        // The attribute left behind must have a black background too; its foreground is left open.
        EXPECT_EQ(run.screen().Attribute() & 0xF0, 0);
    }
}

TEST(Frame, BannerLettersAreBlocksWithADoubleLineShadow) {
    // The four double-line corners, then the horizontal and the vertical line. The blank is not
    // among them, so it falls through to the last branch of the loop.
    const std::string shadow("\xC9\xBB\xC8\xBC\xCD\xBA", 6);
    test::TestRun run;
    DrawMainScreen(run.console);
    DrawBanner(run.console);
    int strokes = 0, shadows = 0;
    for (int row = 3; row <= 8; ++row) {
        SCOPED_TRACE("row " + std::to_string(row));
        for (int col = 17; col <= 66; ++col) {
            const Cell& cell = run.screen().At(col, row);
            if (cell.ch == 0xDB) {
                ++strokes;
            } else if (shadow.find(static_cast<char>(cell.ch)) != std::string::npos) {
                ++shadows;
            } else {
                EXPECT_EQ(cell.ch, ' ') << "column " << col;
            }
        }
        // The banner text ends by column 66; the blanks and side beyond stay.
        EXPECT_EQ(run.Text(67, row, 13), std::string(13, ' '));
    }
    // Blanks are accepted in every position above, so an empty banner would pass without these two
    // counts.
    EXPECT_GT(strokes, 0);
    EXPECT_GT(shadows, 0);
}

TEST(Frame, VersionLineNamesTheEdition) {
    struct Case {
        Edition edition;
        const char* shown;
        const char* colours;
    };
    // The colours hold one digit per character shown: in "TOLMA v1.20" the 'v' and the '.' are 7,
    // light grey, and the rest, the blank included, is F, white. Both strings of a case must have
    // the same length.
    const Case cases[] = {
        {Edition::Dos, "TOLMA v1.20", "FFFFFF7F7FF"},
        {Edition::Win32, "TOLMA/W32 v1.20", "FFFFFFFFFF7F7FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        test::TestRun run(c.edition);
        DrawMainScreen(run.console);
        DrawBanner(run.console);
        std::string shown(c.shown);
        int length = static_cast<int>(shown.size());
        EXPECT_EQ(run.Text(4, 23, length), shown);
        // The column right after the text must be blank, so a longer version text fails: column 15
        // for the 11 characters of the DOS line, column 19 for the 15 of the Win32 line.
        EXPECT_EQ(run.Text(4 + length, 23, 1), " ");
        // Index 3 is column 4, where the version line starts.
        EXPECT_EQ(ColourRow(run.screen(), 23).substr(3, shown.size()), c.colours);
    }
}

TEST(Frame, CreditLineFitsBeforeTheCorner) {
    test::TestRun run;
    DrawMainScreen(run.console);
    DrawBanner(run.console);
    // Asks just that something is shown in columns 56 to 77; the wording is not fixed here.
    EXPECT_NE(run.Text(56, 23, 22), std::string(22, ' '));
    // Column 78 must still be the frame's own blank, followed by the lower half block and the full
    // block of the corner. A credit line one character too long would land on it.
    EXPECT_EQ(run.Text(78, 23, 3), " \xDC\xDB");
    // The colour tells an untouched blank from one the banner wrote in another attribute.
    EXPECT_EQ(run.Attr(78, 23), 0x01);
}

}  // namespace
}  // namespace tolma
