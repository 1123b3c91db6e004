#include "app/program.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "console/run_time_error.h"

#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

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
        {{"a.txt", "/sign"}, "a.txt", "", "/s"},
        {{"/cmy.cfg", "x.txt"}, "x.txt", "my.cfg", ""},
        {{"-CMy.Cfg", "x.txt"}, "x.txt", "My.Cfg", ""},
        {{"/c", "x"}, "x", "", ""},
        {{"x", "-E", "/N"}, "x", "", "/N"},
        {{"x", "/"}, "x", "", "/"},
        {{std::string(100, 'm')}, "", "", ""},
    };
    for (const Case& c : cases) {
        test::TestRun run;
        run.state.ConfigFileName = "";
        TakeParameters(run.state, c.parameters);
        std::string expected = c.message[0] ? c.message : std::string(79, 'm');
        EXPECT_EQ(run.state.MessageFileName.view(), expected);
        EXPECT_EQ(run.state.ConfigFileName.view(), c.config);
        EXPECT_EQ(run.state.Switch.view(), c.switchText);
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
