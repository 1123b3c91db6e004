#include "app/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/kludge_lines.h"
#include "base/run_time_error.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

// The iterator leaves out "." and ".." and does not descend, so an empty directory gives 0 and
// files inside d/ do not add to the count of its parent.
int EntriesIn(const std::string& directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++count;
    return count;
}

// The rows "msg?.txt" and "a?" show that a question mark counts anywhere in the first parameter,
// and the last row that a valid switch after it changes nothing.
TEST(Program, UsageScreenForNoParameterOrAQuestionMarkFirst) {
    for (std::vector<std::string> parameters :
         {std::vector<std::string>{}, {"msg?.txt"}, {"?"}, {"a?", "/S"}}) {
        test::TestRun run;
        EXPECT_EQ(ProgramEntry(run.state, parameters), 1);
        // Arguments are column, row and length. The text itself is 48 characters, so the three
        // blanks at the end prove that nothing follows it.
        EXPECT_EQ(run.Text(1, 2, 51), "Usage: TOLMA.EXE <name of message file> [switch]   ");
        // Colours change inside the line: "Usage: " fills columns 1 to 7, the program name starts
        // at 8, '<' stands at 18 and the first letter after it at 19.
        EXPECT_EQ(run.Attr(1, 2), 0x0E);
        EXPECT_EQ(run.Attr(8, 2), 0x04);
        EXPECT_EQ(run.Attr(18, 2), 0x0F);
        EXPECT_EQ(run.Attr(19, 2), 0x07);
        EXPECT_EQ(run.Text(1, 4, 37), "<name of message file> = Mandatory   ");
        EXPECT_EQ(run.Text(1, 6, 20), "[switch] = Optional ");
        EXPECT_EQ(run.Text(1, 8, 9), "Switches:");
        EXPECT_EQ(run.Text(1, 10, 35), "/E - Jump Into Message Editor First");
        EXPECT_EQ(run.Text(1, 14, 33), "/N - Encrypt Message And Exit    ");
        EXPECT_EQ(run.Text(1, 15, 40), "/C<filename> - Use <filename> As Config ");
        EXPECT_EQ(run.Attr(3, 15), 0x0F);
        EXPECT_EQ(run.Text(1, 16, 52), "-C/path/x.cfg - Form For An Absolute Config Path    ");
        EXPECT_EQ(run.backend.delays, std::vector<int>{1000});
        EXPECT_EQ(run.backend.KeysLeft(), 0u);
    }
}

TEST(Program, Win32UsageLineNamesItsOwnProgram) {
    test::TestRun run(Edition::Win32);
    EXPECT_EQ(ProgramEntry(run.state, {}), 1);
    EXPECT_EQ(run.Text(1, 2, 20), "Usage: TOLMA32.EXE <");
}

// Where the host names the program as it was started (POSIX), the usage
// line says that name, in the program name's colour, as plain text.
TEST(Program, UsageLineNamesTheProgramAsItWasStarted) {
    const struct {
        const char* startedAs;
        Edition edition;
        std::string shown;
    } cases[] = {
        {"tolma", Edition::Dos, "tolma"},
        {"tolma32", Edition::Win32, "tolma32"},
        {"pgp|15menu", Edition::Dos, "pgp|15menu"},  // no pipe code is read
        {"a-name-of-forty-characters-given-by-ln-s", Edition::Dos,
         "a-name-of-forty-characters-given"},  // cut: the line stays one row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.startedAs);
        test::TestRun run(c.edition);
        run.state.StartedAs = c.startedAs;
        EXPECT_EQ(ProgramEntry(run.state, {}), 1);
        const int end = 8 + static_cast<int>(c.shown.size());
        EXPECT_EQ(run.Text(1, 2, end + 23), "Usage: " + c.shown + " <name of message file> ");
        EXPECT_EQ(run.Attr(1, 2), 0x0E);
        EXPECT_EQ(run.Attr(8, 2), 0x04);
        EXPECT_EQ(run.Attr(end - 1, 2), 0x04);
        EXPECT_EQ(run.Attr(end, 2), 0x04);  // the blank after the name
        EXPECT_EQ(run.Attr(end + 1, 2), 0x0F);
        EXPECT_EQ(run.Text(1, 4, 34), "<name of message file> = Mandatory");
        EXPECT_EQ(run.Text(1, 3, 80), std::string(80, ' '));
    }
}

TEST(Program, MissingNameScreenWaitsForEnterAndEndsWithTwo) {
    test::ScratchDir dir;
    test::TestRun run;
    // Only Enter ends the wait: the x, the blank and Escape are read and dropped, which the empty
    // key queue at the end confirms.
    run.backend.Type("x \x1b\r");
    try {
        ProgramEntry(run.state, {"/S"});
        // Reached only if ProgramEntry returns, since this ending leaves by exception instead of
        // by a returned status.
        FAIL() << "the run went on";
    } catch (const ProgramExit& exit) {
        EXPECT_EQ(exit.code, 2);
    }
    EXPECT_EQ(run.Text(1, 1, 52), "You *MUST* specify a filename on the command-line!  ");
    EXPECT_EQ(run.Attr(5, 1), 0x04);
    EXPECT_EQ(run.Attr(6, 1), 0x0C);
    EXPECT_EQ(run.Text(1, 3, 31), "Press <ENTER> To Continue..    ");
    EXPECT_EQ(run.screen().WhereY(), 5);
    EXPECT_EQ(run.backend.KeysLeft(), 0u);
}

// Longer than the 255 characters of the record's names, in parts a
// directory takes.
const std::string kLongPath = std::string(200, 'm') + "/" + std::string(99, 'm');

TEST(Program, ParametersSetTheNameTheConfigAndTheSwitch) {
    struct Case {
        std::vector<std::string> parameters;
        const char* message;
        const char* config;
        const char* switchText;
    } cases[] = {
        {{"a.txt", "b.txt"}, "b.txt", "", ""},
        {{"a.txt", "-sign"}, "a.txt", "", "-s"},
        {{"a.txt", "/S"}, "a.txt", "", "/S"},
        {{"-cmy.cfg", "x.txt"}, "x.txt", "my.cfg", ""},
        {{"-C/etc/x.cfg", "x.txt"}, "x.txt", "/etc/x.cfg", ""},
        {{"/cmy.cfg", "x.txt"}, "x.txt", "my.cfg", ""},
        {{"/c", "x"}, "x", "", ""},
        {{"x", "-E", "/N"}, "x", "", "/N"},
        // A '/' word that names nothing is a switch by its first two
        // characters, mistyped or not; a path with a further '/' is a
        // message, whether it is there yet or not.
        {{"a.txt", "/sign"}, "a.txt", "", "/s"},
        {{"MSG.TXT", "/SX"}, "MSG.TXT", "", "/S"},
        {{"MSG.TXT", "/Q"}, "MSG.TXT", "", "/Q"},
        {{"x", "/tmp/mutt-h-0-1/msg"}, "/tmp/mutt-h-0-1/msg", "", ""},
        {{kLongPath}, "", "", ""},
    };
    for (const Case& c : cases) {
        test::TestRun run;
        run.state.ConfigFileName = "";
        EXPECT_FALSE(TakeParameters(run.state, c.parameters).has_value());
        std::string expected = c.message[0] ? c.message : kLongPath;
        EXPECT_EQ(run.state.MessageFileName.view(), expected);
        EXPECT_EQ(run.state.ConfigFileName.view(), c.config);
        EXPECT_EQ(run.state.Switch.view(), c.switchText);
    }
}

// Both hosts' rules: where '/' also begins absolute paths, a parameter that
// names something is never a switch and '/' is a switch only in the DOS
// forms; the Win32 host keeps the DOS rule for every parameter.
TEST(Program, EachHostClassifiesSwitchesByItsOwnRule) {
    using K = ParameterKind;
    struct Case {
        const char* parameter;
        bool exists;
        K posix;
        K win32;
    } cases[] = {
        {"/S", false, K::Switch, K::Switch},
        {"/n", false, K::Switch, K::Switch},
        {"/S", true, K::MessageName, K::Switch},
        {"/Sx", false, K::Switch, K::Switch},
        {"/X", false, K::Switch, K::Switch},
        {"/sign", true, K::MessageName, K::Switch},
        {"/", false, K::MessageName, K::Switch},
        {"/Cfg.cfg", false, K::ConfigSwitch, K::ConfigSwitch},
        {"/tmp/msg.txt", false, K::MessageName, K::Switch},
        {"/tmp/msg.txt", true, K::MessageName, K::Switch},
        {"-X", false, K::Switch, K::Switch},
        {"-sign", false, K::Switch, K::Switch},
        {"-C/etc/x.cfg", false, K::ConfigSwitch, K::ConfigSwitch},
        {"-E", true, K::MessageName, K::Switch},
        {"msg.txt", false, K::MessageName, K::MessageName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + (c.exists ? " (exists)" : ""));
        EXPECT_EQ(ClassifyParameter(c.parameter, {true, c.exists}), c.posix);
        EXPECT_EQ(ClassifyParameter(c.parameter, {false, c.exists}), c.win32);
    }
}

TEST(Program, AParameterThatNamesAFileIsTheMessageEvenInASwitchForm) {
    test::ScratchDir dir;
    test::WriteFile("-E", "hello\n");
    const std::string absolute = dir / "-E";
    for (const std::string& name : {std::string("-E"), absolute}) {
        test::TestRun run;
        EXPECT_FALSE(TakeParameters(run.state, {"x", name, "/S"}).has_value());
        EXPECT_EQ(run.state.MessageFileName.view(), name);
        EXPECT_EQ(run.state.Switch.view(), "/S");
    }
}

// A name longer than the host takes is refused whole: a clear screen, its
// own exit status, and nothing created under the name or any cut of it. The
// longest taken leaves room for the scratch files beside the file (14
// characters more than its name), so no later rewrite fails on the length;
// one part longer than a directory takes (NAME_MAX) is refused alike.
TEST(Program, ANameLongerThanTheHostAllowsEndsTheRunAndCreatesNothing) {
    test::ScratchDir dir;
    ::mkdir("d", 0700);
    std::string longest = "d";
    while (longest.size() + 201 <= 4081) longest += "/" + std::string(200, 'n');
    longest += "/" + std::string(4081 - longest.size() - 1, 'n');
    {
        // The longest taken is a message every rewrite can work on: its
        // scratch file beside it still fits.
        test::TestRun run;
        EXPECT_FALSE(TakeParameters(run.state, {longest}).has_value());
        EXPECT_EQ(run.state.MessageFileName.view(), longest);
        std::filesystem::create_directories(std::filesystem::path(longest).parent_path());
        test::WriteFile(longest, "Hi\r\n");
        InsertPidLine(run.state);
        EXPECT_EQ(test::ReadFile(longest), "\x01TAG: TOLMA v1.20\r\nHi\r\n");
        std::filesystem::remove_all("d");
        ::mkdir("d", 0700);
    }
    const std::string onePart = "d/" + std::string(256, 'n');
    struct Case {
        std::vector<std::string> parameters;
        const char* said;
    } cases[] = {
        {{longest + "n", "/S"}, "(4082 characters; at most 4081, and 255 in one part)."},
        {{"-C" + longest + "n", "msg.txt"}, "(4082 characters;"},
        {{onePart, "/S"}, "(258 characters; at most 4081, and 255 in one part)."},
        {{"-C" + onePart, "msg.txt"}, "(258 characters;"},
    };
    for (const Case& c : cases) {
        test::TestRun run;
        run.backend.Type("\r");
        try {
            ProgramEntry(run.state, c.parameters);
            FAIL() << "the run went on";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, 72);
        }
        EXPECT_EQ(run.Text(1, 1, 7), "Error: ");
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += run.Text(1, row, 80);
        EXPECT_NE(screen.find(c.said), std::string::npos) << screen;
        EXPECT_NE(screen.find("Nothing was created."), std::string::npos);
        EXPECT_EQ(run.backend.KeysLeft(), 0u);
        EXPECT_EQ(EntriesIn("."), 1) << "only d/ stays";
        EXPECT_EQ(EntriesIn("d"), 0);
    }
}

// Declining the first-run dialog leaves the directory as it was: the
// message file the start made for a missing message goes again, and one
// that was there stays.
TEST(Program, DecliningTheFirstRunDialogRemovesTheMessageItMade) {
    for (bool there : {false, true}) {
        SCOPED_TRACE(there ? "message there" : "message missing");
        test::ScratchDir dir;
        if (there) test::WriteFile("MSG.TXT", "keep\r\n");
        test::TestRun run;
        run.backend.Type("n");
        try {
            ProgramEntry(run.state, {"-CNEW.CFG", "MSG.TXT"});
            FAIL() << "the run went on";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, 3);
        }
        EXPECT_EQ(test::Exists("MSG.TXT"), there);
        if (there) {
            EXPECT_EQ(test::ReadFile("MSG.TXT"), "keep\r\n");
        }
        EXPECT_FALSE(test::Exists("NEW.CFG"));
        EXPECT_EQ(run.backend.KeysLeft(), 0u);
    }
}

// A message file that is there but cannot be read is not made anew (which
// would wipe it): the start is a run-time error and the file stays. The
// superuser reads every file, so the check runs as an ordinary user.
int StartOnAnUnreadableMessage() {
    test::ScratchDir dir;
    test::WriteFile("MSG.TXT", "keep\r\n");
    ::chmod("MSG.TXT", 0200);
    test::TestRun run;
    // The answer is a number, not a test assertion, because it may have to travel through a
    // child's exit status: 0 as expected, 1 no error, 2 another error number, 3 another exception,
    // 4 file changed.
    int answer = 0;
    try {
        ReadCommandLine(run.state, {"MSG.TXT"});
        answer = 1;
    } catch (const RunTimeError& error) {
        if (error.number != 5) answer = 2;
    } catch (...) {
        answer = 3;
    }
    ::chmod("MSG.TXT", 0600);
    if (test::ReadFile("MSG.TXT") != "keep\r\n") answer = 4;
    return answer;
}

TEST(Program, AMessageThatCannotBeReadIsNotMadeAnew) {
    if (::geteuid() != 0) {
        EXPECT_EQ(StartOnAnUnreadableMessage(), 0);
        return;
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because after giving up the superuser's id the process may no
        // longer change it. Status 9 lies outside the answers 0 to 4. Leaving with _exit keeps the
        // child from running the exit handlers and flushing the buffers it copied from the parent.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
        ::_exit(StartOnAnUnreadableMessage());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The exit status has a meaning only if the child ended by itself, so a child killed by a
    // signal stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tolma
