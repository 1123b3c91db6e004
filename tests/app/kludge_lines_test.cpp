#include "app/kludge_lines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <vector>

#include "base/run_time_error.h"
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

// With a PID line to add, the message is read once, copied and searched for
// the tear line together: a tear line is found wherever the reads cut it,
// and the bytes after the append point stay exactly when no tear line is
// added after them.
TEST(FinishRun, BothLinesFromOnePassWhereverTheReadsCutTheText) {
    const std::string notAtLineStart = "x" + kTear;
    std::vector<KludgeCase> cases = {
        {"BOTH", "Hello\r\n\x1a\x1a", kPid + "Hello\r\n" + kTear},
        {"BOTH", "Hello\r\n" + kTear + "\r\n\x1a", kPid + "Hello\r\n" + kTear + "\r\n\x1a"},
        {"PID", "Hello\r\n\x1a", kPid + "Hello\r\n\x1a"},
        // After the first 1Ah nothing counts: the tear line there is text.
        {"BOTH", "Hi\x1a\r\n" + kTear, kPid + "Hi\x1a\r\n" + kTear + kTear},
    };
    // A tear line (or text that is none) starting at every place around the
    // end of the first 64 KB read.
    for (std::size_t at = 65536 - kTear.size() - 2; at <= 65536 + 2; ++at) {
        const std::string filler = std::string(at - 2, 'x') + "\r\n";
        cases.push_back({"BOTH", filler + kTear + "\r\n", kPid + filler + kTear + "\r\n"});
        const std::string none = std::string(at - 3, 'x') + "\r\n" + notAtLineStart;
        cases.push_back({"BOTH", none, kPid + none + kTear});
    }
    for (const KludgeCase& c : cases) {
        SCOPED_TRACE(std::string(c.kludge) + " on " + std::to_string(c.before.size()) + " bytes");
        test::ScratchDir dir;
        WriteFile("MSG.TXT", c.before);
        test::TestRun tolma;
        tolma.state.MessageFileName = "MSG.TXT";
        tolma.state.config.KludgeLine = c.kludge;
        FinishRun(tolma.state);
        EXPECT_EQ(ReadFile("MSG.TXT"), c.after);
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
    EXPECT_FALSE(Exists("___TEMP.$$$"));  // no scratch file is left when nothing changes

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

// The new message is made beside the message, so both lines go in, in one
// rewrite, whatever file system the message is on (mail readers keep it in
// /tmp, often a tmpfs, and start the program in the user's home); no
// scratch file is left in either directory. Text after an inner 1Ah is
// text, and the tear line follows it.
TEST(FinishRun, BothLinesGoInWhateverFileSystemTheMessageIsOn) {
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {"Hello\r\n", kPid + "Hello\r\n" + kTear},
        {"See you\x1a at noon. Important details follow.",
         kPid + "See you\x1a at noon. Important details follow." + kTear},
    };
    for (const Case& c : cases) {
        test::ScratchDir work;
        char pattern[] = "/dev/shm/tolma-kludge-XXXXXX";
        if (!::mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
        const std::string elsewhere = pattern;
        const std::string message = elsewhere + "/MSG.TXT";
        WriteFile(message, c.before);
        test::TestRun tolma;
        tolma.state.MessageFileName = message;
        tolma.state.config.KludgeLine = "BOTH";
        FinishRun(tolma.state);
        EXPECT_EQ(ReadFile(message), c.after);
        std::error_code ignored;
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(elsewhere),
                                std::filesystem::directory_iterator()),
                  1);
        EXPECT_FALSE(Exists("___TEMP.$$$"));
        std::filesystem::remove_all(elsewhere, ignored);
    }
}

// A message that is a link keeps its link, and every name of a message with
// other hard links sees the new text.
TEST(FinishRun, ALinkedMessageKeepsItsLinks) {
    test::ScratchDir dir;
    ::mkdir("mail", 0755);
    WriteFile("mail/REAL.TXT", "Hello\r\n");
    ::symlink("mail/REAL.TXT", "LINK.TXT");
    ::link("mail/REAL.TXT", "mail/HARD.TXT");
    test::TestRun tolma;
    tolma.state.MessageFileName = "LINK.TXT";
    tolma.state.config.KludgeLine = "BOTH";
    FinishRun(tolma.state);
    struct stat st {};
    ASSERT_EQ(::lstat("LINK.TXT", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    for (const char* name : {"LINK.TXT", "mail/REAL.TXT", "mail/HARD.TXT"})
        EXPECT_EQ(ReadFile(name), kPid + "Hello\r\n" + kTear) << name;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("mail"),
                            std::filesystem::directory_iterator()),
              2);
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

// The new version keeps the message's permissions, but never setuid, setgid
// or sticky.
TEST(InsertPidLine, TheMessageKeepsItsPermissions) {
    for (unsigned mode : {0644u, 0600u, 06755u, 01666u}) {
        SCOPED_TRACE(mode);
        test::ScratchDir dir;
        WriteFile("MSG.TXT", "Hello\r\n");
        ::chmod("MSG.TXT", mode);
        test::TestRun tolma;
        tolma.state.MessageFileName = "MSG.TXT";
        InsertPidLine(tolma.state);
        EXPECT_EQ(ReadFile("MSG.TXT"), kPid + "Hello\r\n");
        struct stat st {};
        ::stat("MSG.TXT", &st);
        EXPECT_EQ(st.st_mode & 07777, mode & 0777);
    }
}

}  // namespace
}  // namespace tolma
