#include "app/kludge_lines.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "console/run_time_error.h"

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::Exists;
using test::ReadFile;
using test::WriteFile;

const std::string kPid = "\x01TAG: TOLMA v1.20\r\n";
const std::string kTear = "-!- TOLMA v1.20 ";

struct KludgeCase {
    const char* kludge;
    std::string before;
    std::string after;
};

TEST(FinishRun, AddsTheKludgeLinesOnceAsConfigured) {
    const KludgeCase cases[] = {
        {"NONE", "Hello\r\n", "Hello\r\n"},
        {"pid", "Hello\r\n", "Hello\r\n"},
        {"TEAR", "Hello\r\n", "Hello\r\n" + kTear},
        {"PID", "Hello\r\n", kPid + "Hello\r\n"},
        {"BOTH", "Hello\r\n", kPid + "Hello\r\n" + kTear},
        {"PID", "", kPid},
        {"TEAR", "", kTear},
        {"TEAR", "Hello\r\n\x1a", "Hello\r\n" + kTear},
    };
    for (const KludgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.kludge) + " on '" + c.before + "'");
        test::ScratchDir dir;
        WriteFile("MSG.TXT", c.before);
        for (int run = 0; run < 2; ++run) {
            test::TestRun tolma;
            tolma.state.MessageFileName = "MSG.TXT";
            tolma.state.config.KludgeLine = c.kludge;
            FinishRun(tolma.state);
            EXPECT_EQ(ReadFile("MSG.TXT"), c.after) << "run " << run;
        }
    }
}

TEST(FinishRun, ShowsTheClosingLineOfTheEdition) {
    test::ScratchDir dir;
    test::TestRun dos;
    dos.state.MessageFileName = "MSG.TXT";
    dos.screen().SetWindow(2, 9, 78, 22);
    FinishRun(dos.state);
    EXPECT_EQ(dos.screen().CurrentWindow(), (Window{1, 1, 80, 25}));
    EXPECT_EQ(dos.Text(1, 2, 29), "Thanks for using TOLMA....   ");
    EXPECT_EQ(dos.Attr(1, 2), 0x07);
    EXPECT_EQ(dos.Attr(23, 2), 0x0F);
    EXPECT_EQ(dos.screen().WhereY(), 4);

    test::TestRun win(Edition::Win32);
    win.state.MessageFileName = "MSG.TXT";
    FinishRun(win.state);
    EXPECT_EQ(win.Text(1, 2, 33), "Thanks for using TOLMA/WIN32.... ");
}

TEST(AppendTearLine, AnUnterminatedLastLineIsJoinedEveryRun) {
    test::ScratchDir dir;
    WriteFile("M", "Hello");
    test::TestRun tolma;
    tolma.state.MessageFileName = "M";
    AppendTearLine(tolma.state);
    EXPECT_EQ(ReadFile("M"), "Hello" + kTear);
    AppendTearLine(tolma.state);
    EXPECT_EQ(ReadFile("M"), "Hello" + kTear + kTear);
}

TEST(AppendTearLine, EachEditionAddsItsOwnLine) {
    test::ScratchDir dir;
    WriteFile("M", "Hi\r\n" + kTear);
    test::TestRun win(Edition::Win32);
    win.state.MessageFileName = "M";
    AppendTearLine(win.state);
    EXPECT_EQ(ReadFile("M"), "Hi\r\n" + kTear + "-!- TOLMA/W32 v1.20 ");
}

TEST(InsertPidLine, FindsTheLineInTheFirstTenLinesOnly) {
    test::ScratchDir dir;
    std::string tenth;
    for (int i = 0; i < 9; ++i) tenth += "x\r\n";
    std::string beyond = tenth + "y\r\n";
    test::TestRun tolma;
    tolma.state.MessageFileName = "M";

    WriteFile("M", tenth + kPid);
    InsertPidLine(tolma.state);
    EXPECT_EQ(ReadFile("M"), tenth + kPid);
    EXPECT_EQ(ReadFile("___TEMP.$$$"), kPid);  // the scratch file is written whatever was found

    WriteFile("M", beyond + kPid);
    InsertPidLine(tolma.state);
    EXPECT_EQ(ReadFile("M"), kPid + beyond + kPid);

    WriteFile("M", "TAG: TOLMA v1.20\r\nbody");  // at the first character counts too
    InsertPidLine(tolma.state);
    EXPECT_EQ(ReadFile("M"), "TAG: TOLMA v1.20\r\nbody");
}

TEST(InsertPidLine, AMissingMessageGetsNothing) {
    test::ScratchDir dir;
    test::TestRun tolma;
    tolma.state.MessageFileName = "GONE";
    tolma.state.config.KludgeLine = "BOTH";
    FinishRun(tolma.state);
    EXPECT_FALSE(Exists("GONE"));
    EXPECT_FALSE(Exists("___TEMP.$$$"));
}

TEST(InsertPidLine, TheMessageStaysWhenTheNewVersionCannotReplaceIt) {
    test::ScratchDir dir;
    ::mkdir("mail", 0755);
    WriteFile("mail/M", "body\r\n");
    test::TestRun tolma;
    tolma.state.MessageFileName = dir.path() + "/mail/M";
    // The scratch file cannot be made: a directory stands under its name.
    ::mkdir("___TEMP.$$$", 0755);
    EXPECT_THROW(InsertPidLine(tolma.state), RunTimeError);
    EXPECT_EQ(ReadFile("mail/M"), "body\r\n");
}

// A message no one may write is not changed behind its mark, by either line,
// whoever runs the program; a PID line already there asks for no write.
TEST(FinishRun, AReadOnlyMessageIsARunTimeErrorAndStaysAsItWas) {
    for (const char* kludge : {"PID", "TEAR"}) {
        SCOPED_TRACE(kludge);
        test::ScratchDir dir;
        WriteFile("MSG.TXT", "Hello\r\n");
        ::chmod("MSG.TXT", 0444);
        test::TestRun tolma;
        tolma.state.MessageFileName = "MSG.TXT";
        tolma.state.config.KludgeLine = kludge;
        try {
            FinishRun(tolma.state);
            ADD_FAILURE() << "the read-only message was written";
        } catch (const RunTimeError& error) {
            EXPECT_EQ(error.number, 5);
        }
        EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\n");
        EXPECT_FALSE(Exists("___TEMP.$$$"));
    }
    test::ScratchDir dir;
    WriteFile("MSG.TXT", kPid + "Hello\r\n");
    ::chmod("MSG.TXT", 0444);
    test::TestRun tolma;
    tolma.state.MessageFileName = "MSG.TXT";
    InsertPidLine(tolma.state);
    EXPECT_EQ(ReadFile("MSG.TXT"), kPid + "Hello\r\n");
}

TEST(InsertPidLine, TheMessageKeepsItsPermissions) {
    test::ScratchDir dir;
    WriteFile("MSG.TXT", "Hello\r\n");
    ::chmod("MSG.TXT", 0644);
    test::TestRun tolma;
    tolma.state.MessageFileName = "MSG.TXT";
    InsertPidLine(tolma.state);
    EXPECT_EQ(ReadFile("MSG.TXT"), kPid + "Hello\r\n");
    struct stat st {};
    ::stat("MSG.TXT", &st);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

}  // namespace
}  // namespace tolma
