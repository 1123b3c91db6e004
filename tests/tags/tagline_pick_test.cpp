/*
 * Checks how a tagline is taken from a file: a byte position is moved back to the start of its
 * line, and the line is read from there, up to 255 characters. The first tests call these two
 * steps directly with chosen positions, line break rules and file sizes. The later ones go through
 * PickTagline, which draws the position from the generator in the run state and leaves its result
 * in ChosenTagline. They replay that draw on a copy, and also cover the screen rows, an empty file
 * and files that cannot be opened.
 */
#include "tags/tagline_pick.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/run_time_error.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "tags/random_source.h"
#include "tags/tag_file.h"

namespace tolma {
namespace {

using test::ScratchDir;
using test::TestRun;
using test::WriteFile;

// Both steps must be given the same line break rule, or the start found would not fit the line
// read. The file is opened anew on each call, so a test may rewrite it in between.
std::string LineAt(const std::string& name, std::uint64_t position, bool loneLfBreaks) {
    TagFile file(name);
    return ReadTagLine(file, TagLineStart(file, position, loneLfBreaks), loneLfBreaks).str();
}

TEST(TaglineFile, EachPositionOfTheThreeLineFileGivesItsLine) {
    ScratchDir dir;
    WriteFile("T.TAG", "one\r\ntwo\r\nthree\r\n");
    ASSERT_EQ(TagFile("T.TAG").Size(), 17u);
    for (bool loneLf : {false, true}) {
        for (std::uint64_t position = 0; position < 17; ++position) {
            SCOPED_TRACE(::testing::Message() << "position " << position << " loneLf " << loneLf);
            // The lines start at 0, 5 and 10. A position on a line break counts for the line
            // before it: 4 is the LF after "one" and still gives "one".
            const char* expected = position < 5 ? "one" : position < 10 ? "two" : "three";
            EXPECT_EQ(LineAt("T.TAG", position, loneLf), expected);
        }
    }
}

// Position 8 in the eight-byte files is one past the last byte and is accepted. Where a lone CR or
// LF does not break a line it is dropped from the result, so "ab\ncd\nef" reads as "abcdef".
TEST(TaglineFile, LineBreakRules) {
    ScratchDir dir;
    std::string longLine(300, 'x');
    longLine[0] = 'a';
    struct Case {
        const char* what;
        std::string bytes;
        std::uint64_t position;
        bool loneLfBreaks;
        std::string expected;
    } cases[] = {
        {"lone CRs never break", "ab\rcd\ref", 8, true, "abcdef"},
        {"lone LFs do not break under the CR LF rule", "ab\ncd\nef", 8, false, "abcdef"},
        {"lone LFs break where Unix files are read", "ab\ncd\nef", 8, true, "ef"},
        {"lone LF line in the middle", "ab\ncd\nef", 4, true, "cd"},
        {"last line without a break is read to the end", "one\r\ntwo", 7, false, "two"},
        {"a first empty line gives an empty tagline", "\r\nnext\r\n", 1, false, ""},
        {"the LF of a break belongs to the line before", "\r\nnext\r\n", 2, false, "next"},
        {"a 300-character line gives its first 255", longLine + "\r\nz\r\n", 299, false,
         longLine.substr(0, 255)},
        {"CR CR LF ends the line once", "a\r\r\nb", 5, false, "b"},
        // The backward scan reads 256 bytes at a time: this CR LF straddles two reads.
        {"a break across two reads", std::string(46, 'p') + "\r\n" + std::string(256, 'x'), 303,
         false, std::string(255, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("T.TAG", c.bytes);
        EXPECT_EQ(LineAt("T.TAG", c.position, c.loneLfBreaks), c.expected);
    }
}

TEST(TaglineFile, APickReadsOnlyAroundItsLine) {
    ScratchDir dir;
    std::string bytes;
    while (bytes.size() < 4 * 1024 * 1024) bytes += "A saying of the day, at some length.\r\n";
    WriteFile("BIG.TAG", bytes);
    // One object serves both steps, because the count checked at the end covers the reads of both.
    TagFile file("BIG.TAG");
    std::uint64_t start = TagLineStart(file, 3 * 1024 * 1024, false);
    EXPECT_EQ(ReadTagLine(file, start, false), "A saying of the day, at some length.");
    EXPECT_LT(file.BytesRead(), 1024u);
}

TEST(TaglineFile, BinaryBytesWithoutBreaksAreReadSafely) {
    ScratchDir dir;
    std::string bytes;
    // Leaving out CR and LF gives 254 values, doubled below. The zero byte comes first, so a
    // result that ended at a zero would be empty.
    for (int i = 0; i < 256; ++i)
        if (i != '\r' && i != '\n') bytes += static_cast<char>(i);
    bytes += bytes;  // 508 bytes, no line break
    WriteFile("BIN.TAG", bytes);
    EXPECT_EQ(LineAt("BIN.TAG", 500, true), bytes.substr(0, 255));
}

// The line the next pick of a run will take: its random position replayed
// on a copy of the generator.
std::uint64_t NextPosition(TestRun& run, std::uint64_t size) {
    // Drawing from a copy leaves the run's own generator where it was, so this must be called
    // before the pick it foretells. A draw of 0.5 on 17 bytes gives 8.5, cut to position 8, which
    // is in "two".
    RandomState copy = run.state.tags.random;
    return static_cast<std::uint64_t>(NextFrom(copy) * static_cast<double>(size));
}

TEST(PickTagline, TakesTheLineAtTheRandomPosition) {
    ScratchDir dir;
    WriteFile("T.TAG", "one\r\ntwo\r\nthree\r\n");
    TestRun run;
    run.state.tags.CurrentTagFile = "T.TAG";
    // A fixed seed makes the twenty positions the same on each run of the test.
    SeedRandom(run.state.tags.random, 0);
    for (int i = 0; i < 20; ++i) {
        std::uint64_t position = NextPosition(run, 17);
        PickTagline(run.state, false);
        const char* expected = position < 5 ? "one" : position < 10 ? "two" : "three";
        EXPECT_EQ(run.state.tags.ChosenTagline, expected) << "position " << position;
    }
}

TEST(PickTagline, ShowsPlainTextInRowsOneToThree) {
    ScratchDir dir;
    WriteFile("T.TAG", "Red |12 is not a colour here\r\n");
    TestRun run;
    // Marks on both sides of the border show how far the clearing reaches.
    run.screen().Put(5, 1, Cell{'#', 0x07});
    run.screen().Put(5, 4, Cell{'#', 0x07});
    run.state.tags.CurrentTagFile = "T.TAG";
    PickTagline(run.state, true);
    EXPECT_EQ(run.Text(1, 2, 30), "Red |12 is not a colour here  ");
    EXPECT_EQ(run.Attr(1, 2) & 0x0F, 9);
    EXPECT_EQ(run.Attr(6, 2) & 0x0F, 9);  // the "|12" did not change the colour
    EXPECT_EQ(run.Text(5, 1, 1), " ");    // rows 1 to 3 were cleared
    EXPECT_EQ(run.Text(5, 4, 1), "#");    // row 4 was not
    // The window stays on the three tagline rows after the pick.
    EXPECT_EQ(run.screen().CurrentWindow(), (Window{1, 1, 80, 3}));
}

TEST(PickTagline, EmptyFileGivesEmptyTagline) {
    ScratchDir dir;
    WriteFile("E.TAG", "");
    TestRun run;
    run.state.tags.CurrentTagFile = "E.TAG";
    // An old value shows that the pick empties the tagline and does not just leave it alone.
    run.state.tags.ChosenTagline = "old";
    PickTagline(run.state, false);
    EXPECT_EQ(run.state.tags.ChosenTagline, "");
}

TEST(PickTagline, FileThatCannotBeOpenedIsARunTimeError) {
    ScratchDir dir;
    TestRun run;
    run.state.tags.CurrentTagFile = "MISSING.TAG";
    // Caught by hand because the error's number is checked as well as its type.
    try {
        PickTagline(run.state, false);
        FAIL() << "no run-time error";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.number, 2);
    }
}

TEST(PickTagline, ReadOnlyFileIsRefusedLikeEveryRecordFile) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write any file";
    ScratchDir dir;
    WriteFile("R.TAG", "x\r\n");
    ::chmod("R.TAG", 0444);
    TestRun run;
    run.state.tags.CurrentTagFile = "R.TAG";
    // A pick only reads, yet the file must also be open to writing: mode 0444 is enough to make it
    // fail.
    EXPECT_THROW(PickTagline(run.state, false), RunTimeError);
}

}  // namespace
}  // namespace tolma
