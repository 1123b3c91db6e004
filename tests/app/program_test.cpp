#include "app/program.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/run_time_error.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

int EntriesIn(const std::string& directory) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory))
        ++count;
    return count;
}

TEST(Program, UsageScreenForNoParameterOrAQuestionMarkFirst) {
    for (std::vector<std::string> parameters :
         {std::vector<std::string>{}, {"msg?.txt"}, {"?"}, {"a?", "/S"}}) {
        test::TestRun run;
        EXPECT_EQ(ProgramEntry(run.state, parameters), 1);
        EXPECT_EQ(run.Text(1, 2, 51), "Usage: TOLMA.EXE <name of message file> [switch]   ");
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

TEST(Program, MissingNameScreenWaitsForEnterAndEndsWithTwo) {
    test::ScratchDir dir;
    test::TestRun run;
    run.backend.Type("x \x1b\r");
    try {
        ProgramEntry(run.state, {"/S"});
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
        // '/' begins a switch only in the exact DOS forms; anything else is
        // an absolute path, whether it is there yet or not.
        {{"/sign"}, "/sign", "", ""},
        {{"x", "/tmp/mutt-h-0-1/msg"}, "/tmp/mutt-h-0-1/msg", "", ""},
        {{std::string(300, 'm')}, "", "", ""},
    };
    for (const Case& c : cases) {
        test::TestRun run;
        run.state.ConfigFileName = "";
        EXPECT_FALSE(TakeParameters(run.state, c.parameters).has_value());
        std::string expected = c.message[0] ? c.message : std::string(300, 'm');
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
        {"/Sx", false, K::MessageName, K::Switch},
        {"/X", false, K::MessageName, K::Switch},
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

// A name longer than the host's longest path is refused whole: a clear
// screen, its own exit status, and nothing created under the name or any
// cut of it.
TEST(Program, ANameLongerThanTheHostAllowsEndsTheRunAndCreatesNothing) {
    test::ScratchDir dir;
    ::mkdir("d", 0700);
    std::string longest = "d/" + std::string(4093, 'n');
    {
        test::TestRun run;
        EXPECT_FALSE(TakeParameters(run.state, {longest}).has_value());
        EXPECT_EQ(run.state.MessageFileName.view(), longest);
    }
    for (const std::vector<std::string>& parameters :
         {std::vector<std::string>{longest + "n", "/S"},
          std::vector<std::string>{"-C" + longest + "n", "msg.txt"}}) {
        test::TestRun run;
        run.backend.Type("\r");
        try {
            ProgramEntry(run.state, parameters);
            FAIL() << "the run went on";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, 72);
        }
        EXPECT_EQ(run.Text(1, 1, 7), "Error: ");
        std::string screen;
        for (int row = 1; row <= 25; ++row) screen += run.Text(1, row, 80);
        EXPECT_NE(screen.find("(4096 characters, at most 4095). Nothing was created."),
                  std::string::npos);
        EXPECT_EQ(run.backend.KeysLeft(), 0u);
        EXPECT_EQ(EntriesIn("."), 1) << "only d/ stays";
        EXPECT_EQ(EntriesIn("d"), 0);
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
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(9);
        ::_exit(StartOnAnUnreadableMessage());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace tolma
