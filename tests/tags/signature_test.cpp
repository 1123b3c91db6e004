/*
 * Checks how a signature's macros are filled in and how the result is added to a message. The
 * macro tests pass single lines and a fixed moment to ReplaceMacros. The others write a message
 * and a signature file into a scratch directory, call AppendSignature and compare the whole
 * message byte for byte, so a wrong line end shows too.
 */
#include "tags/signature.h"

#include <gtest/gtest.h>

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::TestRun;
using test::WriteFile;

// Saturday 4 July 1998, 21:05:07.
const DateTime kMoment{1998, 7, 4, 6, 21, 5, 7, 0};

// Each macro is replaced once per line, and only in capitals. In "@D@T@" the date uses up the at
// sign that "@T@" would need, which leaves "07/04/1998T@".
TEST(SignatureMacros, ReplacesTheFirstOfEachInOrder) {
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"Sent @DOW@, @D@ at @T@", "Sent Saturday, 07/04/1998 at 21:05:07"},
        {"@D@ and @D@", "07/04/1998 and @D@"},
        {"@D@T@", "07/04/1998T@"},
        {"mail me @ home", "mail me @ home"},
        {"@dow@ stays", "@dow@ stays"},
        {"no macros", "no macros"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ReplaceMacros(c.line, kMoment), c.expected);
    }
}

TEST(SignatureMacros, DayNamesAndMorningTimes) {
    // The fourth field is the weekday, 0 for Sunday as 6 is Saturday in kMoment. Hour 9 and second
    // 3 must come out padded, as 09 and 03.
    DateTime sunday{2024, 12, 1, 0, 9, 0, 3, 0};
    EXPECT_EQ(ReplaceMacros("@DOW@ @D@ @T@", sunday), "Sunday 12/01/2024 09:00:03");
}

struct SignatureRun : ::testing::Test {
    ScratchDir dir;
    TestRun run;
    void SetUp() override {
        run.backend.clock = kMoment;
        run.state.MessageFileName = "MSG.TXT";
        // With NONE here the signature comes from config.SignatureFile and its name ends up in
        // CurrentSigFile; with a tagline file set, CurrentSigFile is used as it stands.
        run.state.config.DefaultTagFile = "NONE";
        run.state.config.SignatureFile = "MY.SIG";
    }
};

TEST_F(SignatureRun, AppendsTheLinesWithMacrosAfterTheLastLine) {
    WriteFile("MSG.TXT", "Hello\r\n");
    // The lines end in CRLF, in a bare newline and in nothing, yet each must reach the message
    // with CRLF.
    WriteFile("MY.SIG", "-- \r\nWritten @DOW@ @T@\n@D@");
    AppendSignature(run.state);
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\n-- \r\nWritten Saturday 21:05:07\r\n07/04/1998\r\n");
    EXPECT_EQ(run.state.tags.CurrentSigFile, "MY.SIG");
}

TEST_F(SignatureRun, JoinsALastLineWithoutLineEndAndStopsAtEndOfFileMark) {
    // Both end marks go and no line end is put in, so the signature's first line joins on to "No
    // end".
    WriteFile("MSG.TXT", "No end\x1a\x1a");
    WriteFile("MY.SIG", "sig\r\n\x1aignored\r\n");
    AppendSignature(run.state);
    EXPECT_EQ(ReadFile("MSG.TXT"), "No endsig\r\n");
}

TEST_F(SignatureRun, EmptySignatureAppendsNothing) {
    WriteFile("MSG.TXT", "Hello\r\n");
    // No key is queued, so a prompt here would throw OutOfKeys: an empty file must not be treated
    // like a missing one.
    WriteFile("MY.SIG", "");
    AppendSignature(run.state);
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\n");
}

TEST_F(SignatureRun, MissingSignatureIsReportedWithItsWholeNameAndTheMessageKept) {
    std::string longName = "SIGNATURES/" + std::string(30, 'L') + ".SIG";
    run.state.config.SignatureFile = longName;
    WriteFile("MSG.TXT", "Hello\r\n");
    // The x is not Enter, so the prompt has to read past it; KeysLeft at 0 shows that both keys
    // were taken.
    run.backend.Type("x\r");
    AppendSignature(run.state);
    EXPECT_EQ(run.state.tags.CurrentSigFile, longName);
    // The name has 11 + 30 + 4 = 45 characters; the text before it has 28 and two blanks follow,
    // which makes the other 30.
    EXPECT_EQ(run.Text(1, 2, 30 + 45), "Can't open signature file - " + longName + "  ");
    // The mask keeps the foreground colour, 15 for bright white, and leaves the background out of
    // the check.
    EXPECT_EQ(run.Attr(1, 2) & 0x0F, 15);
    EXPECT_EQ(run.Text(1, 4, 26), "Press <ENTER> To Continue ");
    EXPECT_EQ(run.backend.KeysLeft(), 0u);
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\n");
}

TEST_F(SignatureRun, TheDialogsSignatureFileIsKeptWhenATaglineFileIsSet) {
    run.state.config.DefaultTagFile = "T.TAG";
    run.state.tags.CurrentSigFile = "OTHER.SIG";
    WriteFile("MSG.TXT", "");
    WriteFile("OTHER.SIG", "other\r\n");
    // The configured file exists as well, with other text, so the message tells which of the two
    // was read.
    WriteFile("MY.SIG", "mine\r\n");
    AppendSignature(run.state);
    EXPECT_EQ(ReadFile("MSG.TXT"), "other\r\n");
}

// A clock that moves on at every reading.
struct TickingBackend : test::TestBackend {
    // Answers the time before moving on, so the first reading is kMoment itself; a second reading
    // within one call would put 21:05:08 in a later line.
    DateTime Now() override {
        DateTime now = clock;
        clock.second += 1;
        return now;
    }
};

TEST(Signature, ReadsTheClockOncePerCall) {
    ScratchDir dir;
    // Built by hand because TestRun holds a plain TestBackend, whose clock stands still.
    TickingBackend backend;
    backend.clock = kMoment;
    Console console(backend, Edition::Dos);
    RunState state(console);
    state.MessageFileName = "MSG.TXT";
    state.config.DefaultTagFile = "NONE";
    state.config.SignatureFile = "MY.SIG";
    WriteFile("MSG.TXT", "");
    WriteFile("MY.SIG", "@T@\r\n@T@\r\n@T@\r\n");
    AppendSignature(state);
    EXPECT_EQ(ReadFile("MSG.TXT"), "21:05:07\r\n21:05:07\r\n21:05:07\r\n");
}

}  // namespace
}  // namespace tolma
