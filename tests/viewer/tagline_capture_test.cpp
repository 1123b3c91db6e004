// Alt+A: which line on the screen is taken, what is appended to the default
// tagline file, and what the box shows.
#include "viewer/tagline_capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ScratchDir;
using test::TestRun;

// Each test makes a fresh run whose tagline file already holds one line, puts text straight into
// the view table and calls CaptureTagline with the index of the line at the top of the screen. The
// text has to be in the table before the call. What happened is then read from three places: the
// bytes added to the file, the cells and attributes on the screen, and the delays the backend
// recorded.
struct CaptureRun {
    TestRun run;
    ScratchDir dir;
    ViewTable table;

    CaptureRun() {
        test::WriteFile(dir / "default.tag", "Old one\r\n");
        run.state.config.DefaultTagFile = dir / "default.tag";
    }
    // Sets the line count along with the text: two lines from index 0 give a ViewLineCount of 2.
    void Lines(const std::vector<std::string>& lines, int first = 0) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            table.SetLine(static_cast<int>(first + i), lines[i]);
        table.ViewLineCount = static_cast<int>(first + lines.size());
    }
    // Skips the nine bytes the constructor wrote. A capture that cut the file shorter than that
    // would make substr throw std::out_of_range, not return an empty string.
    std::string Appended() const {
        return test::ReadFile(dir / "default.tag").substr(std::string("Old one\r\n").size());
    }
};

TEST(TaglineCapture, AppendsTheLowestTaglineOnTheScreen) {
    struct Case {
        std::vector<std::string> lines;
        const char* appended;
    };
    // The one character after the dots is dropped whatever it is, so "...Never" loses its N. Bare
    // dots still count and append an empty line.
    const Case cases[] = {
        {{"Hello", "... Never trust a smiling cat."}, "Never trust a smiling cat.\r\n"},
        {{"...Never"}, "ever\r\n"},
        {{"... first", "text", "... second"}, "second\r\n"},
        {{"..."}, "\r\n"},
        {{"  ... indented"}, "indented\r\n"},
        {{"Well... text"}, "text\r\n"},
        {{"12345678... ninth"}, "ninth\r\n"},  // dots at position 9
        {{"123456789... tenth"}, ""},          // position 10 does not qualify
        {{"I said that... twice"}, ""},
        {{"no dots here", ".. two"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        CaptureRun capture;
        capture.Lines(c.lines);
        CaptureTagline(capture.run.state, capture.table, 0);
        EXPECT_EQ(capture.Appended(), c.appended);
        // There is one pause whether or not a tagline was found, and the full-screen window must
        // be back afterwards.
        EXPECT_EQ(capture.run.backend.delays, std::vector<int>{1500});
        EXPECT_EQ(capture.run.screen().CurrentWindow(), (Window{1, 1, 80, 25}));
    }
}

TEST(TaglineCapture, OnlyTheLinesOnTheScreenCount) {
    CaptureRun capture;
    std::vector<std::string> lines(40, "text");
    // With index 5 at the top, the 23 message rows hold indices 5 to 27: 4 lies just above them
    // and 28 just below.
    lines[4] = "... above the screen";
    lines[5 + 23] = "... below the screen";
    lines[5 + 22] = "... last row";
    capture.Lines(lines);
    CaptureTagline(capture.run.state, capture.table, 5);
    EXPECT_EQ(capture.Appended(), "last row\r\n");
}

TEST(TaglineCapture, BoxAndFoundTagline) {
    CaptureRun capture;
    // On background 0 an attribute equals its foreground number, so the checks below can compare
    // with plain colours.
    capture.run.screen().TextBackground(0);
    capture.Lines({"... Never trust a smiling cat."});
    CaptureTagline(capture.run.state, capture.table, 0);
    TestRun& run = capture.run;
    // The box fills screen columns 2 to 79 of rows 10 to 14, in light blue.
    EXPECT_EQ(run.Text(2, 10, 1), "\xC9");
    EXPECT_EQ(run.Text(3, 10, 76), std::string(76, '\xCD'));
    EXPECT_EQ(run.Text(79, 10, 1), "\xBB");
    for (int row = 11; row <= 13; ++row) {
        EXPECT_EQ(run.Text(2, row, 1), "\xBA");
        EXPECT_EQ(run.Text(79, row, 1), "\xBA");
    }
    EXPECT_EQ(run.Text(2, 14, 1), "\xC8");
    EXPECT_EQ(run.Text(3, 14, 76), std::string(76, '\xCD'));
    EXPECT_EQ(run.Text(79, 14, 1), "\xBC");
    EXPECT_EQ(run.Attr(2, 10), 9);
    EXPECT_EQ(run.Attr(79, 14), 9);
    EXPECT_EQ(run.Text(2, 15, 78), std::string(78, ' '));
    // The texts inside it.
    EXPECT_EQ(run.Text(4, 11, 7), "Adding:");
    EXPECT_EQ(run.Attr(4, 11), 7);
    // The colon, in column 10, is brighter than the word before it.
    EXPECT_EQ(run.Attr(10, 11), 15);
    EXPECT_EQ(run.Text(4, 12, 26), "Never trust a smiling cat.");
    EXPECT_EQ(run.Attr(4, 12), 12);
    const std::string to = "To: " + capture.run.state.config.DefaultTagFile.str();
    EXPECT_EQ(run.Text(4, 13, static_cast<int>(to.size())), to);
    EXPECT_EQ(run.Attr(8, 13), 7);
}

TEST(TaglineCapture, NoTaglineMessage) {
    CaptureRun capture;
    capture.Lines({"nothing to take"});
    CaptureTagline(capture.run.state, capture.table, 0);
    EXPECT_EQ(capture.run.Text(30, 12, 23), "No tagline on screen!!!");
    EXPECT_EQ(capture.run.Attr(30, 12), 7);
    // The text is 20 cells from column 30, so column 50 holds the first exclamation mark.
    EXPECT_EQ(capture.run.Attr(50, 12), 15);
    EXPECT_EQ(capture.Appended(), "");
}

TEST(TaglineCapture, NoneDoesNothing) {
    CaptureRun capture;
    // The table does hold a tagline, so it is the name NONE alone that stops the capture, before
    // the box, the pause or a file of that name.
    capture.run.state.config.DefaultTagFile = "NONE";
    capture.Lines({"... a tagline"});
    Screen before = capture.run.screen();
    CaptureTagline(capture.run.state, capture.table, 0);
    EXPECT_TRUE(capture.run.backend.delays.empty());
    EXPECT_EQ(test::ReadFile(capture.dir / "default.tag"), "Old one\r\n");
    EXPECT_FALSE(test::Exists("NONE"));
    for (int row = 1; row <= 25; ++row)
        EXPECT_EQ(capture.run.screen().RowText(row), before.RowText(row));
}

}  // namespace
}  // namespace tolma
