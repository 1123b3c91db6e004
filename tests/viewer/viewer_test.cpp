// The internal viewer through the test backend: the status rows for messages
// of several lengths, the colours of the page, keys that change nothing, and
// the cursor.
#include "viewer/viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ScratchDir;
using test::TestBackend;

// The tests queue keys on a backend, run ViewMessage over a message file in a scratch directory
// and look at what was on the screen when a key was read. View adds Esc behind the queued keys, so
// the last screen kept is the page those keys led to. Message text and keys must therefore be in
// place before View is called. Redraws are counted through a marker cell in the header row, which
// tells a page drawn again from one left alone even when both look the same.
constexpr std::uint8_t kMarker = 0x01;

// Keeps the screen as it was at every key read, and counts the redraws: a
// marker put in the header row's last cell survives until the header is drawn
// again.
struct ViewerBackend : TestBackend {
    // The marker is tested before it is put back, so the first page counts as one redraw. It goes
    // into the live screen, not just the copy, because only there can the viewer's next drawing
    // wipe it out. The copy is taken afterwards and so has the marker in column 80 of row 1, a
    // cell the tests leave out of their checks.
    void Present(Screen& screen) override {
        TestBackend::Present(screen);
        if (screen.At(80, 1).ch != kMarker) ++redraws;
        Cell marker = screen.At(80, 1);
        marker.ch = kMarker;
        screen.Put(80, 1, marker);
        shown = screen;
        cursorShown = screen.CursorVisible();
    }
    Screen shown;
    int redraws = 0;
    bool cursorShown = true;
};

// The members are built in the order they are declared: the console needs the backend and the
// state needs the console, so these three must keep their order.
struct ViewerRun {
    ViewerRun() : console(backend, Edition::Dos), state(console) {}
    ViewerBackend backend;
    Console console;
    RunState state;
    ScratchDir dir;

    // Ends each line with CR LF, the last one too; the tests expect no extra empty line to be
    // counted for it.
    void Message(const std::vector<std::string>& lines) {
        std::string bytes;
        for (const std::string& line : lines) bytes += line + "\r\n";
        test::WriteFile(dir / "msg00001.txt", bytes);
        state.MessageFileName = dir / "msg00001.txt";
    }
    void Numbered(int count) {
        std::vector<std::string> lines;
        for (int i = 1; i <= count; ++i) lines.push_back("Line " + std::to_string(i));
        Message(lines);
    }
    // Runs the viewer on the queued keys, then Esc.
    void View() {
        // Esc ends the viewer, so it has to be the last key in the queue.
        backend.Key(27);
        ViewMessage(state);
    }
    std::string Row(int row) const { return std::string(backend.shown.RowText(row)); }
    // Columns 56 to 79, just wide enough for the longest text expected here, "Viewing Lines: 678 -
    // 700" with its 24 characters.
    std::string Status() const { return Row(25).substr(55, 24); }
};

std::string Trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Scan codes, to be queued with Extended; Type is for plain characters.
constexpr int kHome = 71, kEnd = 79, kPgUp = 73, kPgDn = 81, kUp = 72, kDown = 80;

struct StatusCase {
    int lines;
    std::vector<int> scans;
    const char* viewing;
    const char* firstRow;  // the text of the first message row
};

TEST(Viewer, StatusRowFollowsTheKeys) {
    // A page is 23 lines, rows 2 to 24, and the top line stays between 1 and the count less 22.
    // With 100 lines End gives 78, and PgDn goes 1, 24, 47, 70 and then 78 instead of 93. Ten
    // times Down gives 11, from where PgUp stops at 1. A message of 23 lines or fewer never moves,
    // and of 1000 lines only the first 700 can be reached.
    const StatusCase cases[] = {
        {10, {}, "Viewing Lines: 1 - 10", "Line 1"},
        {10, {kEnd, kPgDn, kDown}, "Viewing Lines: 1 - 10", "Line 1"},
        {22, {kEnd, kPgDn, kDown, kDown}, "Viewing Lines: 1 - 22", "Line 1"},
        {23, {kEnd, kPgDn, kDown}, "Viewing Lines: 1 - 23", "Line 1"},
        {100, {kEnd}, "Viewing Lines: 78 - 100", "Line 78"},
        {100, {kPgDn}, "Viewing Lines: 24 - 46", "Line 24"},
        {100, {kEnd, kPgUp}, "Viewing Lines: 55 - 77", "Line 55"},
        {100,
         {kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kDown, kPgUp},
         "Viewing Lines: 1 - 23",
         "Line 1"},
        {100, {kPgDn, kPgDn, kPgDn, kPgDn, kPgDn}, "Viewing Lines: 78 - 100", "Line 78"},
        {100, {kEnd, kDown, kHome, kUp}, "Viewing Lines: 1 - 23", "Line 1"},
        {100, {kDown, kDown, kUp}, "Viewing Lines: 2 - 24", "Line 2"},
        {1000, {kEnd}, "Viewing Lines: 678 - 700", "Line 678"},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.lines) + " lines, " + std::to_string(c.scans.size()) +
                     " keys, expecting " + c.viewing);
        ViewerRun run;
        run.Numbered(c.lines);
        for (int scan : c.scans) run.backend.Extended(scan);
        run.View();
        EXPECT_EQ(Trimmed(run.Status()), c.viewing);
        EXPECT_EQ(Trimmed(run.Row(2)), c.firstRow);
        const std::string count =
            c.lines > 700 ? ", First 700 Lines" : ", " + std::to_string(c.lines) + " Lines";
        // The file name is shown in capitals though it was written in small letters; up to its end
        // the text is 27 cells long.
        EXPECT_EQ(run.Row(25).substr(0, 27 + count.size()), " Message File: MSG00001.TXT" + count);
    }
}

TEST(Viewer, HeaderRowAndColours) {
    ViewerRun run;
    // A ">" in column 1, 2 or 3 marks a quote, but one in column 6 does not. Where a line has both
    // dots and ">", the one that comes first here decides: "...> text" gets the tagline colour 12,
    // "> ... text" the quote colour 15.
    run.Message({"plain", "> quoted", " > quoted", "AB> quoted", "     > text", "...> text",
                 "> ... text", "... tagline"});
    run.View();
    const Screen& s = run.backend.shown;
    // Column 80 is cut off because the backend's marker stands there.
    EXPECT_EQ(Trimmed(run.Row(1).substr(0, 79)),
              " TOLMA" + std::string(58, ' ') + "Viewing Message");
    for (int col : {1, 40, 79}) {
        EXPECT_EQ(s.At(col, 1).attr, 0x1F);
        EXPECT_EQ(s.At(col, 25).attr, 0x1F);
    }
    const std::uint8_t expected[] = {7, 15, 15, 15, 7, 12, 15, 12};
    for (int k = 0; k < 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s.At(1, 2 + k).attr, expected[k]);
        EXPECT_EQ(s.At(2, 2 + k).attr, expected[k]);
    }
    // Rows past the last line stay empty, on black.
    EXPECT_EQ(Trimmed(run.Row(10)), "");
    EXPECT_EQ(s.At(1, 10).attr & 0x70, 0);
}

// A tab reaches the next multiple of 8 columns; a line that goes on past the
// 80th column shows the mark in its last cell, one that ends there does not.
TEST(Viewer, TabsAdvanceToTheirStopAndACutLineShowsTheMark) {
    ViewerRun run;
    std::string longLine;
    for (int i = 0; i < 120; ++i) longLine += static_cast<char>('A' + i % 26);
    const std::string exact(80, 'x');
    // The tab after 76 y's fills columns 77 to 80, which puts the z in column 81, past the edge.
    // Ten tabs fill exactly 80 columns and push the q out in the same way.
    run.Message({longLine, "next", "a\tb\tc", "1234567\t8", std::string(76, 'y') + "\tz", exact,
                 "\t\t\t\t\t\t\t\t\t\tq", "> quoted\ttext"});
    run.View();
    EXPECT_EQ(run.Row(2), longLine.substr(0, 79) + "\xAF");
    // The 120 characters above took one row only: a long line is cut, not wrapped.
    EXPECT_EQ(Trimmed(run.Row(3)), "next");
    EXPECT_EQ(Trimmed(run.Row(4)), "a       b       c");
    EXPECT_EQ(Trimmed(run.Row(5)), "1234567 8");
    EXPECT_EQ(run.Row(6), std::string(76, 'y') + "   \xAF");
    EXPECT_EQ(run.Row(7), exact);
    EXPECT_EQ(run.Row(8), std::string(79, ' ') + "\xAF");
    // "> quoted" ends in column 8, right at a stop, so the tab goes on a full eight cells to
    // column 17.
    EXPECT_EQ(Trimmed(run.Row(9)), "> quoted        text");
    EXPECT_EQ(run.backend.shown.At(1, 9).attr & 0x0F, 15);
}

// Where the user sees 24 rows the viewer pages by the 22 lines between its
// header and its status row, which moves to row 24; row 25 stays empty.
TEST(Viewer, OnTwentyFourRowsItPagesByTwentyTwoLines) {
    const struct {
        std::vector<int> scans;
        const char* viewing;
        const char* firstRow;
    } cases[] = {
        {{}, "Viewing Lines: 1 - 22", "Line 1"},
        {{kPgDn}, "Viewing Lines: 23 - 44", "Line 23"},
        {{kEnd}, "Viewing Lines: 79 - 100", "Line 79"},
        {{kEnd, kPgUp}, "Viewing Lines: 57 - 78", "Line 57"},
        {{kDown, kDown}, "Viewing Lines: 3 - 24", "Line 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewing);
        ViewerRun run;
        // Has to be set before View, as the page size follows from it: End now gives 100 - 22 + 1
        // = 79, and PgUp from there 57.
        run.backend.shownRows = 24;
        run.Numbered(100);
        for (int scan : c.scans) run.backend.Extended(scan);
        run.View();
        // Status reads row 25, so the moved status row is taken from row 24 directly.
        EXPECT_EQ(Trimmed(run.Row(24).substr(55, 24)), c.viewing);
        EXPECT_EQ(Trimmed(run.Row(24).substr(0, 40)), " Message File: MSG00001.TXT, 100 Lines");
        EXPECT_EQ(run.backend.shown.At(1, 24).attr, 0x1F);
        EXPECT_EQ(Trimmed(run.Row(2)), c.firstRow);
        EXPECT_EQ(Trimmed(run.Row(25)), "");
        EXPECT_EQ(run.backend.shown.At(1, 25).attr & 0x70, 0);
    }
}

TEST(Viewer, KeysThatChangeNothingDoNotRedraw) {
    ViewerRun run;
    run.Numbered(100);
    run.backend.Type("aZ5 \r\t");
    // At the top these three have nowhere to go, so the one redraw is the first page.
    for (int scan : {kHome, kUp, kPgUp}) run.backend.Extended(scan);
    run.View();
    EXPECT_EQ(run.backend.redraws, 1);
    EXPECT_EQ(Trimmed(run.Status()), "Viewing Lines: 1 - 23");

    ViewerRun end;
    end.Numbered(100);
    // Only the first End moves; the other keys find the page already at the bottom.
    for (int scan : {kEnd, kEnd, kPgDn, kDown}) end.backend.Extended(scan);
    end.View();
    EXPECT_EQ(end.backend.redraws, 2);  // the first screen and the one End moved to
}

TEST(Viewer, OtherExtendedKeysRedrawTheSameScreen) {
    ViewerRun run;
    run.Numbered(30);
    run.backend.Extended(59);  // F1
    run.View();
    // An extended key the viewer has no movement for draws the page again, unlike the plain
    // characters in the test above.
    EXPECT_EQ(run.backend.redraws, 2);
    EXPECT_EQ(Trimmed(run.Status()), "Viewing Lines: 1 - 23");
}

TEST(Viewer, EmptyFileIsOneEmptyLine) {
    ViewerRun run;
    test::WriteFile(run.dir / "empty.msg", "");
    run.state.MessageFileName = run.dir / "empty.msg";
    run.View();
    // The 31 cells compared end in the middle of the word "Lines".
    EXPECT_EQ(run.Row(25).substr(0, 31), " Message File: EMPTY.MSG, 1 Lin");
    EXPECT_EQ(Trimmed(run.Status()), "Viewing Lines: 1 - 1");
}

TEST(Viewer, CursorHiddenWhileViewingAndRestoredAfter) {
    ViewerRun run;
    run.Numbered(5);
    // Shown beforehand, so that a viewer which hid the cursor and left it hidden would fail the
    // last cursor check.
    run.console.screen().ShowCursor();
    run.View();
    // This is the state at the last key read, while the next check looks at the live screen after
    // the viewer has returned.
    EXPECT_FALSE(run.backend.cursorShown);
    EXPECT_TRUE(run.console.screen().CursorVisible());
    // The viewer leaves a cleared screen for its caller to draw on.
    EXPECT_EQ(Trimmed(std::string(run.console.screen().RowText(2))), "");
}

TEST(Viewer, AltAWithNoTagFileOnlyRedraws) {
    ViewerRun run;
    run.Numbered(30);
    run.state.config.DefaultTagFile = "NONE";
    // Scan code 30 is Alt+A.
    run.backend.Extended(30);
    run.View();
    EXPECT_TRUE(run.backend.delays.empty());
    // The page is drawn again after Alt+A even though no box covered it.
    EXPECT_EQ(run.backend.redraws, 2);
    EXPECT_EQ(Trimmed(run.Row(2)), "Line 1");
}

TEST(Viewer, AltAWithoutTaglineShowsTheBoxThenTheSamePage) {
    ViewerRun run;
    run.Numbered(30);
    test::WriteFile(run.dir / "default.tag", "Old\r\n");
    run.state.config.DefaultTagFile = run.dir / "default.tag";
    run.backend.Extended(30);
    run.View();
    EXPECT_EQ(run.backend.delays, std::vector<int>{1500});
    EXPECT_EQ(test::ReadFile(run.dir / "default.tag"), "Old\r\n");
    EXPECT_EQ(Trimmed(run.Row(12)), "Line 11");  // the box is gone again
    EXPECT_EQ(Trimmed(run.Status()), "Viewing Lines: 1 - 23");
}

}  // namespace
}  // namespace tolma
