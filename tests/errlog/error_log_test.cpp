/*
 * Pins down the exact text of a run-time error report, byte for byte in the log and cell by cell
 * on the screen. The first tests check the pieces a report is built from: the message for a
 * number, the four-digit hex word and the dated header. The others pass a RunTimeError to
 * ReportRunTimeError and read back both the log and the test console. Where log bytes are
 * compared, the backend clock is set before the report, because its date and time end up in them.
 */
#include "errlog/error_log.h"

#include <gtest/gtest.h>

#include "files/file.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

TEST(ErrorText, KnownAndUnknownNumbers) {
    // Numbers inside the gaps, such as 153 and 155 after 150, must fall back to the unknown text
    // just as 0, negatives and 217 do; a lookup by range would break this.
    const std::pair<int, const char*> cases[] = {{1, "Invalid function number."},
                                                 {2, "File not found."},
                                                 {17, "Cannot rename across drives."},
                                                 {101, "Disk write error."},
                                                 {150, "Disk is write-protected."},
                                                 {200, "Division by zero."},
                                                 {216, "General Protection fault."},
                                                 {153, "Unknown Error."},
                                                 {155, "Unknown Error."},
                                                 {217, "Unknown Error."},
                                                 {0, "Unknown Error."},
                                                 {-1, "Unknown Error."}};
    for (const auto& [n, text] : cases) EXPECT_EQ(ErrorText(n), text) << n;
}

TEST(HexWord, HighByteFirstUpperCase) {
    // The result keeps four digits, so 0x01F3 needs its leading zero and 0 gives "0000".
    EXPECT_EQ(HexWord(0x0A56), "0A56");
    EXPECT_EQ(HexWord(0x01F3), "01F3");
    EXPECT_EQ(HexWord(0xFFFF), "FFFF");
    EXPECT_EQ(HexWord(0), "0000");
}

TEST(LogHeaderLine, DayMonthDayYear) {
    // The fourth field is the weekday, 0 for Sunday and 1 for Monday. The day of the month is not
    // padded: 5 gives "Jan 5".
    EXPECT_EQ(LogHeaderLine(DateTime{1998, 1, 5, 1}), "-------- Mon Jan 5 1998");
    EXPECT_EQ(LogHeaderLine(DateTime{1994, 12, 19, 1}), "-------- Mon Dec 19 1994");
    EXPECT_EQ(LogHeaderLine(DateTime{2026, 12, 20, 0}), "-------- Sun Dec 20 2026");
}

TEST(ReportRunTimeError, AppendsDatedReportsAndShowsTheDetails) {
    test::ScratchDir dir;
    test::TestRun run;
    run.backend.clock = DateTime{1998, 1, 5, 1, 14, 3, 22, 0};
    // The address packs two words: the high one, 0A56, is printed before the colon and the low
    // one, 01F3, after it.
    RunTimeError error(200, 0x0A5601F3);
    ReportRunTimeError(run.console, error, "ERROR.LOG");
    const std::string report =
        "-------- Mon Jan 5 1998\r\n"
        "14:03:22 A RunTime Error Has Occured - Program Halted!\r\n"
        "14:03:22 Address  = 0A56:01F3\r\n"
        "14:03:22 ExitCode = 200\r\n"
        "14:03:22 Error    = Division by zero.\r\n";
    EXPECT_EQ(test::ReadFile("ERROR.LOG"), report);

    EXPECT_EQ(run.Text(1, 1, 45), "A RunTime Error Has Occured - Program Halted!");
    EXPECT_EQ(run.Text(1, 3, 14), "Error Details:");
    EXPECT_EQ(run.Text(1, 4, 20), "Address  = 0A56:01F3");
    EXPECT_EQ(run.Text(1, 5, 14), "ExitCode = 200");
    EXPECT_EQ(run.Text(1, 6, 28), "Error    = Division by zero.");
    // The last detail is on row 6, so the cursor rests with one row left free below it.
    EXPECT_EQ(run.screen().WhereY(), 8);

    ReportRunTimeError(run.console, RunTimeError(2, 0), "ERROR.LOG");
    std::string both = test::ReadFile("ERROR.LOG");
    EXPECT_EQ(both.substr(0, report.size()), report);
    // A log that already has text gets an empty line before the next header: 2 bytes for that line
    // break, then 23 characters of header and its own 2-byte line end.
    EXPECT_EQ(both.substr(report.size(), 2 + 25), "\r\n-------- Mon Jan 5 1998\r\n");
    EXPECT_NE(both.find("Error    = File not found.\r\n"), std::string::npos);
}

// The number alone does not say which file failed: the error a failing
// file operation throws carries the file's name, and the report gives it a
// line of its own below the others, on the screen and in ERROR.LOG.
TEST(ReportRunTimeError, NamesTheFileWhoseOperationFailed) {
    test::ScratchDir dir;
    test::TestRun run;
    run.backend.clock = DateTime{1998, 1, 5, 1, 14, 3, 22, 0};
    try {
        File::Open("NO-SUCH.TXT");
        // Without this, an open that succeeded would skip the catch block and its checks.
        FAIL() << "a missing file opened";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number, 2);
        EXPECT_NE(error.address, 0u);
        EXPECT_EQ(error.file, "NO-SUCH.TXT");
        ReportRunTimeError(run.console, error, "ERROR.LOG");
    }
    const std::string log = test::ReadFile("ERROR.LOG");
    EXPECT_NE(
        log.find("14:03:22 Error    = File not found.\r\n14:03:22 File     = NO-SUCH.TXT\r\n"),
        std::string::npos)
        << log;
    EXPECT_EQ(run.Text(1, 6, 26), "Error    = File not found.");
    // The name ends at column 22; reading 23 cells also shows that nothing follows it.
    EXPECT_EQ(run.Text(1, 7, 23), "File     = NO-SUCH.TXT ");
    EXPECT_EQ(run.screen().WhereY(), 9);
}

// A log last saved by an editor that ended it with 1Ah: the report goes in
// its place, so it is not hidden behind the end-of-file mark.
TEST(ReportRunTimeError, AppendsAtAnEndOfFileMark) {
    test::ScratchDir dir;
    test::TestRun run;
    run.backend.clock = DateTime{1998, 1, 5, 1, 14, 3, 22, 0};
    // Both 1Ah bytes must go, while the old text before them stays and is parted from the report
    // by an empty line.
    test::WriteFile("ERROR.LOG", "old\r\n\x1a\x1a");
    ReportRunTimeError(run.console, RunTimeError(2, 0), "ERROR.LOG");
    EXPECT_EQ(test::ReadFile("ERROR.LOG"),
              "old\r\n\r\n-------- Mon Jan 5 1998\r\n"
              "14:03:22 A RunTime Error Has Occured - Program Halted!\r\n"
              "14:03:22 Address  = 0000:0000\r\n"
              "14:03:22 ExitCode = 2\r\n"
              "14:03:22 Error    = File not found.\r\n");
}

TEST(ReportRunTimeError, AnUnwritableLogIsIgnoredQuietly) {
    test::ScratchDir dir;
    test::TestRun run;
    // Nothing here creates nodir, so the log cannot be opened; the details must still reach the
    // screen.
    EXPECT_NO_THROW(ReportRunTimeError(run.console, RunTimeError(5, 0), "nodir/ERROR.LOG"));
    EXPECT_EQ(run.Text(1, 6, 30), "Error    = File access denied.");
}

}  // namespace
}  // namespace tolma
