// Where the two editions part ways: pipe codes side by side, the move by
// copy onto an existing message file and its failures, and the Win32
// edition's line blanks.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/run_time_error.h"
#include "console/line_blanks.h"
#include "console/pipe_write.h"
#include "files/file_ops.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::Exists;
using test::ReadFile;
using test::WriteFile;

// What one write leaves behind: the characters on the first row up to the cursor, and the
// attribute the next write would use.
struct Shown {
    std::string text;
    std::uint8_t attrAfter;  // from light grey on blue (0x17)
};

// One input with its expected outcome in both editions, so that a difference between them can be
// read off a single row of the table.
struct EditionCase {
    const char* text;
    Shown dos;
    Shown win32;
};

// Each call gets a fresh screen, so no colour or literal state carries over from the case before.
// The text is read back from row 1 only, up to the column before the cursor; an input that moves
// to another row would not be captured whole.
Shown ShowIn(Edition edition, const char* text) {
    test::TestRun run(edition);
    run.screen().SetAttribute(0x17);
    PipeWrite(run.console, text);
    std::string shown;
    for (int column = 1; column < run.screen().WhereX(); ++column)
        shown += static_cast<char>(run.screen().At(column, 1).ch);
    return {shown, run.screen().Attribute()};
}

// Codes 16 and up set the background to the code less 16 and keep the foreground: 20 gives 4, so
// 0x17 becomes 0x47. The DOS edition swallows a bar and the two characters after it even when they
// are no code it knows, which is why "||15X" shows "5X". The Win32 edition prints the bar of an
// unknown code and reads on from the next character, so the same text shows "|X" in colour 15.
TEST(Win32Edition, PipeCodesSideBySide) {
    const EditionCase cases[] = {
        {"a|b", {"a", 0x17}, {"a|b", 0x17}},
        {"|00x", {"x", 0x17}, {"x", 0x07}},
        {"|20x", {"x", 0x47}, {"x", 0x47}},
        {"|24x", {"x", 0x17}, {"x", 0x87}},
        {"|40x", {"x", 0x17}, {"|40x", 0x17}},
        {"|-1x", {"x", 0x17}, {"|-1x", 0x17}},
        {"ab|5", {"ab", 0x15}, {"ab", 0x15}},
        {"a|", {"a", 0x17}, {"a|", 0x17}},
        {"|12a|16b", {"ab", 0x0C}, {"ab", 0x0C}},
        {"||15X", {"5X", 0x17}, {"|X", 0x1F}},
        // The literal toggles: never shown, and in between codes are text.
        {"|\x0e\x0f|15a|cr|\x0f\x0e|14b", {"ab", 0x1E}, {"|15a|crb", 0x1E}},
    };
    for (const EditionCase& c : cases) {
        SCOPED_TRACE(c.text);
        Shown dos = ShowIn(Edition::Dos, c.text);
        EXPECT_EQ(dos.text, c.dos.text);
        EXPECT_EQ(dos.attrAfter, c.dos.attrAfter);
        Shown win32 = ShowIn(Edition::Win32, c.text);
        EXPECT_EQ(win32.text, c.win32.text);
        EXPECT_EQ(win32.attrAfter, c.win32.attrAfter);
    }
}

// The "|cr" code starts a new row at column 1, and a later colour code leaves cells already
// written alone. For 27 the background is 27 - 16 = 11, the high digit B, while the foreground
// stays 7.
TEST(Win32Edition, PipeCodesWriteEachRunInItsOwnColour) {
    test::TestRun run(Edition::Win32);
    PipeWrite(run.console, "ab|crcd|27ef");
    EXPECT_EQ(run.Text(1, 1, 3), "ab ");
    EXPECT_EQ(run.Text(1, 2, 4), "cdef");
    EXPECT_EQ(run.Attr(1, 2), 0x07);
    EXPECT_EQ(run.Attr(3, 2), 0xB7);  // background 11: the bright half of the range
}

TEST(Win32Edition, MovingTheWorkFileOntoAnExistingMessage) {
    test::ScratchDir dir;
    WriteFile("TOLMA.TMP", "signed\r\n");
    WriteFile("MSG", "partial output\r\n");
    // The DOS edition's move onto an existing name changes neither file, so the same pair serves
    // for the Win32 move below.
    MoveFile(Edition::Dos, "TOLMA.TMP", "MSG");
    EXPECT_EQ(ReadFile("TOLMA.TMP"), "signed\r\n");
    EXPECT_EQ(ReadFile("MSG"), "partial output\r\n");

    // Here the move replaces the target's contents and removes the source, and the directory must
    // end with one entry.
    MoveFile(Edition::Win32, "TOLMA.TMP", "MSG");
    EXPECT_FALSE(Exists("TOLMA.TMP"));
    EXPECT_EQ(ReadFile("MSG"), "signed\r\n");
    // Nothing of the copy is left behind beside the message.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              1);
}

// The answer tells which side failed: 2 when the target cannot be written, 1 when the source
// cannot be opened. Both targets share one work file, so the second case also depends on the first
// having left it whole.
TEST(Win32Edition, AMoveThatCannotHappenLeavesTheOldFile) {
    test::ScratchDir dir;
    WriteFile("TOLMA.TMP", "signed\r\n");
    std::filesystem::create_directory("ADIR");
    struct Case {
        const char* to;
        int answer;
    } cases[] = {{"NODIR/MSG", 2}, {"ADIR", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        EXPECT_EQ(RenameFile(Edition::Win32, "TOLMA.TMP", c.to), c.answer);
        MoveFile(Edition::Win32, "TOLMA.TMP", c.to);
        EXPECT_EQ(ReadFile("TOLMA.TMP"), "signed\r\n");
    }
    // A missing source must not leave an empty target behind.
    EXPECT_EQ(RenameFile(Edition::Win32, "MISSING", "MSG"), 1);
    EXPECT_FALSE(Exists("MSG"));
}

// The source fails to open while a good target exists, so the target must not be emptied before
// the source is known to be readable. The two entries counted at the end are the message and the
// directory, which rules out a leftover temporary file.
TEST(Win32Edition, ACopyCutShortNeverTruncatesTheMessage) {
    test::ScratchDir dir;
    WriteFile("MSG", "the message\r\n");
    // A directory is no file to copy: the old name cannot be opened.
    std::filesystem::create_directory("UNREADABLE");
    EXPECT_EQ(RenameFile(Edition::Win32, "UNREADABLE", "MSG"), 1);
    EXPECT_EQ(ReadFile("MSG"), "the message\r\n");
    EXPECT_TRUE(std::filesystem::is_directory("UNREADABLE"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."),
                            std::filesystem::directory_iterator()),
              2);
}

// The expected ends all agree with a blank count of right edge - window-relative column - 1. For
// the third window that is 78 - 10 - 1 = 67 blanks from screen column 11, ending at 77. A window
// starting at column 1 keeps two columns, one starting at column 2 keeps one.
TEST(Win32Edition, BlankToWindowEdgeKeepsTheLastTwoColumns) {
    struct Case {
        Window window;
        int fromColumn;   // window-relative
        int lastBlanked;  // screen column
    } cases[] = {
        {{1, 1, 80, 25}, 5, 78},
        {{1, 3, 60, 10}, 1, 58},
        {{2, 9, 78, 22}, 10, 77},  // the menu window: only its last column stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.left);
        test::TestRun run(Edition::Win32);
        run.screen().SetWindow(1, 1, 80, 25);
        for (int row = 1; row <= 25; ++row)
            for (int column = 1; column <= 80; ++column) run.screen().Put(column, row, {'#', 0x07});
        // The window is narrowed only after the whole screen is filled, so cells outside it also
        // hold the marker. It must come before GotoXY, whose position counts from the window's
        // corner.
        run.screen().SetWindow(c.window.left, c.window.top, c.window.right, c.window.bottom);
        run.console.GotoXY(c.fromColumn, 2);
        // The new background makes the blanks 0x17 against the filler's 0x07, so the check also
        // proves which attribute they were written in.
        run.console.TextBackground(1);
        ClearDialogLine(run.console);
        // These turn the window-relative start into screen cells: for the third window row 9 + 1 =
        // 10 and column 2 + 10 - 1 = 11.
        int row = c.window.top + 1;
        int first = c.window.left + c.fromColumn - 1;
        // A start in screen column 1 has no cell to its left to check.
        if (first > 1) {
            EXPECT_EQ(run.screen().At(first - 1, row).ch, '#');
        }
        for (int column = first; column <= c.lastBlanked; ++column) {
            EXPECT_EQ(run.screen().At(column, row).ch, ' ') << column;
            EXPECT_EQ(run.screen().At(column, row).attr, 0x17) << column;
        }
        // The first cell kept is also where the cursor stops; this clear does not return it to the
        // start.
        EXPECT_EQ(run.screen().At(c.lastBlanked + 1, row).ch, '#');
        EXPECT_EQ(run.screen().CursorColumn(), c.lastBlanked + 1);
        EXPECT_EQ(run.screen().CursorRow(), row);
    }
}

// Row 24 is filled with its own marker because a write into the last cell of row 25 could scroll
// the screen, and that would show up as a changed row 24. Unlike the dialog line, this clear puts
// the cursor back at column 1.
TEST(Win32Edition, BlankBottomLineNeverWritesTheLastTwoCells) {
    test::TestRun run(Edition::Win32);
    for (int column = 1; column <= 80; ++column) {
        run.screen().Put(column, 24, {'^', 0x07});
        run.screen().Put(column, 25, {'#', 0x07});
    }
    run.console.GotoXY(1, 25);
    ClearBottomLine(run.console);
    EXPECT_EQ(run.Text(1, 25, 80), std::string(78, ' ') + "##");
    EXPECT_EQ(run.Text(1, 24, 80), std::string(80, '^'));  // nothing scrolled
    EXPECT_EQ(run.screen().WhereX(), 1);
    EXPECT_EQ(run.screen().WhereY(), 25);

    test::TestRun dos(Edition::Dos);
    // One marker in the last cell is enough to show that the DOS edition clears all 80 columns.
    dos.screen().Put(80, 25, {'#', 0x07});
    dos.console.GotoXY(1, 25);
    ClearBottomLine(dos.console);
    EXPECT_EQ(dos.Text(1, 25, 80), std::string(80, ' '));
}

// The DOS edition clears through column 80 and leaves the cursor at column 5, where the Win32
// edition would leave it after the blanks.
TEST(Win32Edition, DialogLinesClearToTheEdgeInTheDosEdition) {
    test::TestRun dos(Edition::Dos);
    dos.screen().Put(80, 2, {'#', 0x07});
    dos.console.GotoXY(5, 2);
    ClearDialogLine(dos.console);
    EXPECT_EQ(dos.Text(79, 2, 2), "  ");
    EXPECT_EQ(dos.screen().WhereX(), 5);
}

}  // namespace
}  // namespace tolma
