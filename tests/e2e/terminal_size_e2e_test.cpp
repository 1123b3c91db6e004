// The real program on terminals of 80 x 24, 80 x 25 and larger: which rows
// every screen shows, the alternate screen and what each way out leaves on
// the user's screen, Ctrl-Z as a job stop, and a terminal that cannot place
// its cursor.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

using test::ScratchDir;

std::string Trimmed(std::string text, char blank = ' ') {
    text.erase(text.find_last_not_of(blank) + 1);
    return text;
}

// The user's screen after the program: its text without the empty rows below.
std::string UserScreen(const PtySession& session) {
    return Trimmed(session.ScreenText(), '\n');
}

// A message of `count` numbered lines.
std::string Numbered(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
    return text;
}

struct SizedRun {
    explicit SizedRun(int rows, int columns = 80) {
        std::filesystem::create_directory(dir / "pgp2");
        ConfigRecord config = test::QuietConfig();
        config.PgpPath = dir / "pgp2/";
        test::WriteConfigFile(dir / "tolma.cfg", config);
        test::WriteFile(dir / "msg.txt", Numbered(60));
        options.argv = {TolmaBinary(), "/C" + (dir / "tolma.cfg"), "msg.txt"};
        options.workingDirectory = dir.path();
        options.rows = rows;
        options.columns = columns;
    }
    // PGP's stand-in: a shell script with this body.
    void StandIn(const std::string& body) {
        test::WriteFile(dir / "pgp2/pgp", "#!/bin/sh\n" + body + "\n");
        std::filesystem::permissions(dir / "pgp2/pgp", std::filesystem::perms::owner_all);
    }
    ScratchDir dir;
    PtyOptions options;
};

// Where the program's screen ended: the user's screen is back (the last
// alternate-screen switch is the one out) and the terminal's modes are too.
void ExpectUserScreenBack(const PtySession& session) {
    const std::string& output = session.Output();
    const std::size_t in = output.rfind("\x1b[?1049h"), out = output.rfind("\x1b[?1049l");
    ASSERT_NE(in, std::string::npos);
    ASSERT_NE(out, std::string::npos);
    EXPECT_GT(out, in);
    // After the switch back the pen is reset before anything is printed.
    EXPECT_EQ(output.find("\x1b[0m", out), out + 8);
    EXPECT_TRUE(SameTermios(session.InitialTermios(), session.CurrentTermios()))
        << TermiosDifference(session.InitialTermios(), session.CurrentTermios());
    EXPECT_TRUE(session.CursorVisible());
}

TEST(TerminalSize, EveryScreenOnTwentyFourAndTwentyFiveRows) {
    for (int rows : {24, 25}) {
        SCOPED_TRACE(std::to_string(rows) + " rows");
        SizedRun run(rows);
        run.StandIn("stty size\nsleep 5");
        PtySession session(run.options);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
        // The frame's bottom row (the model's row 24) is the terminal's row 24.
        EXPECT_EQ(session.CellText(1, 24), "\u2580");
        EXPECT_EQ(session.CellText(1, 2), "\u2588");

        session.SendKeys("s");
        ASSERT_TRUE(session.WaitForText("Setup Options")) << session.ScreenText();
        EXPECT_NE(session.ScreenText().find("Path To Spell Checker"), std::string::npos);
        session.SendKeys(keys::kEsc);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();

        session.SendKeys("u");
        ASSERT_TRUE(session.WaitForText("Quit Back To Main Menu")) << session.ScreenText();
        session.SendKeys(keys::kEsc);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();

        session.SendKeys("m");
        ASSERT_TRUE(session.WaitForText("View Your Public Keyring")) << session.ScreenText();
        session.SendKeys(keys::kEsc);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();

        // The viewer pages by the lines it can show; its status row is the
        // terminal's last row either way.
        session.SendKeys("l");
        ASSERT_TRUE(session.WaitForText("Viewing Message")) << session.ScreenText();
        const int page = rows - 2;
        EXPECT_EQ(Trimmed(session.Text(56, rows, 24)),
                  "Viewing Lines: 1 - " + std::to_string(page));
        EXPECT_EQ(Trimmed(session.RowText(rows - 1)), "Line " + std::to_string(page));
        session.SendKeys(keys::kPgDn);
        const std::string second =
            "Viewing Lines: " + std::to_string(page + 1) + " - " + std::to_string(2 * page);
        ASSERT_TRUE(session.WaitForText(second)) << session.ScreenText();
        EXPECT_EQ(Trimmed(session.RowText(2)), "Line " + std::to_string(page + 1));
        session.SendKeys(keys::kEsc);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();

        // PGP's terminal has the rows the user sees.
        session.SendKeys("1");
        ASSERT_TRUE(session.WaitForText(std::to_string(rows) + " 80")) << session.ScreenText();
        EXPECT_EQ(Trimmed(session.RowText(1)), "Executing External Program:");
        EXPECT_NE(session.RowText(2).find("pgp2/pgp -STA TOLMA.TMP"), std::string::npos);
    }
}

TEST(TerminalSize, TheFirstRunDialogOnTwentyFourRows) {
    ScratchDir dir;
    PtySession session({.argv = {TolmaBinary(), "/C" + (dir / "new.cfg"), "msg.txt"},
                        .workingDirectory = dir.path(),
                        .rows = 24});
    ASSERT_TRUE(session.WaitForText("create? (Y/n)")) << session.ScreenText();
    EXPECT_NE(session.RowText(2).find("Config file not found"), std::string::npos);
    session.SendKeys("n");
    ExitStatus status = session.WaitForExit();
    EXPECT_EQ(status.code, 3);
    // The question stays on the user's screen, where the start left off.
    EXPECT_NE(session.RowText(2).find("Config file not found"), std::string::npos);
    ExpectUserScreenBack(session);
}

TEST(TerminalSize, EveryWayOutHandsTheUsersScreenBack) {
    {
        SCOPED_TRACE("Esc");
        SizedRun run(24);
        PtySession session(run.options);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
        session.SendKeys(keys::kEsc);
        ASSERT_EQ(session.WaitForExit().code, 0);
        EXPECT_EQ(UserScreen(session), "\nThanks for using TOLMA....");
        EXPECT_EQ(session.CellForeground(1, 2), -1);
        EXPECT_EQ(session.CellBackground(1, 2), -1);
        ExpectUserScreenBack(session);
    }
    {
        SCOPED_TRACE("Ctrl-C in the menu");
        SizedRun run(25);
        PtySession session(run.options);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
        session.SendKeys(keys::kCtrlC);
        ASSERT_EQ(session.WaitForExit().code, 255);
        // Only the ^C: the menu's frame is gone with the program's screen.
        EXPECT_EQ(UserScreen(session), "^C");
        ExpectUserScreenBack(session);
    }
    {
        SCOPED_TRACE("SIGTERM");
        SizedRun run(25);
        PtySession session(run.options);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
        session.SendSignal(SIGTERM);
        ExitStatus status = session.WaitForExit();
        EXPECT_EQ(status.signal, SIGTERM);
        EXPECT_EQ(UserScreen(session), "");
        ExpectUserScreenBack(session);
    }
}

TEST(TerminalSize, ALargerTerminalShowsTheScreenInItsMiddle) {
    SizedRun run(40, 120);
    PtySession session(run.options);
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    // 20 columns and 7 rows before the screen: its row 2 is row 9.
    EXPECT_EQ(session.CellText(21, 9), "\u2588");
    EXPECT_EQ(session.CellText(100, 9), "\u2588");
    for (int column : {1, 20, 101, 120}) {
        EXPECT_EQ(session.CellText(column, 9), " ");
        EXPECT_EQ(session.CellBackground(column, 9), -1);
    }
    EXPECT_EQ(Trimmed(session.RowText(5)), "");
    session.SendKeys(keys::kEsc);
    EXPECT_EQ(session.WaitForExit().code, 0);
}

// The state letter of a process in /proc ('T' when stopped).
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() ? '?' : text[close + 2];
}

TEST(TerminalSize, CtrlZStopsTheJobAndAContinueRedraws) {
    SizedRun run(25);
    run.options.asJob = true;
    PtySession session(run.options);
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    session.SendKeys("\x1a");
    ASSERT_TRUE(session.WaitUntil([&] { return ProcessState(session.Pid()) == 'T'; }, 3000));
    session.Pump(100);
    // The shell has its terminal and screen back while the job is stopped.
    EXPECT_EQ(session.ScreenText().find("Look At Message"), std::string::npos);
    EXPECT_TRUE(SameTermios(session.InitialTermios(), session.CurrentTermios()))
        << TermiosDifference(session.InitialTermios(), session.CurrentTermios());
    session.SendSignal(SIGCONT);
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    session.SendKeys(keys::kEsc);
    EXPECT_EQ(session.WaitForExit().code, 0);
}

TEST(TerminalSize, ATerminalThatCannotPlaceItsCursorIsRefused) {
    SizedRun run(25);
    run.options.environment = {{"TERM", "dumb"}};
    PtySession session(run.options);
    ExitStatus status = session.WaitForExit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 1);
    EXPECT_EQ(session.Output().find('\x1b'), std::string::npos) << session.Output();
    EXPECT_NE(session.ScreenText().find("cannot place its cursor"), std::string::npos)
        << session.ScreenText();
}

// A decode into a directory that is not there is reported and the UU menu
// comes back; an empty answer decodes into the current directory.
TEST(TerminalSize, UuDecodeIntoAMissingDirectoryReturnsToTheMenu) {
    SizedRun run(24);
    test::WriteFile(run.dir / "msg.txt", "Here it is:\r\nbegin 644 x.txt\r\n#:&D*\r\n`\r\nend\r\n");
    PtySession session(run.options);
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    session.SendKeys("u");
    ASSERT_TRUE(session.WaitForText("Quit Back To Main Menu")) << session.ScreenText();
    session.SendKeys("d");
    ASSERT_TRUE(session.WaitForText("Enter Path To Decode File To")) << session.ScreenText();
    session.SendKeys("nowhere/below\r");
    ASSERT_TRUE(session.WaitForText("no such directory")) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("Can't create nowhere/below/x.txt"), std::string::npos);
    ASSERT_TRUE(session.WaitForText("Quit Back To Main Menu")) << session.ScreenText();
    EXPECT_TRUE(session.Running());
    EXPECT_FALSE(test::Exists(run.dir / "___TEMP.$$$"));

    session.SendKeys("d");
    ASSERT_TRUE(session.WaitForText("Enter Path To Decode File To")) << session.ScreenText();
    session.SendKeys("\r");
    ASSERT_TRUE(session.WaitForText("Done!")) << session.ScreenText();
    ASSERT_TRUE(session.WaitForText("Quit Back To Main Menu")) << session.ScreenText();
    EXPECT_EQ(test::ReadFile(run.dir / "x.txt"), "hi\n");
    session.SendKeys(keys::kEsc);
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    session.SendKeys(keys::kEsc);
    EXPECT_EQ(session.WaitForExit().code, 0);
}

}  // namespace
}  // namespace tolma::e2e
