// The real tolma on a pseudo-terminal: the usage and missing-name screens,
// exit codes, Ctrl-C and signals leaving the terminal as it was, and a
// run-time error reported in ERROR.LOG beside the program.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// A screen row without its trailing blanks.
std::string Row(const PtySession& session, int row) {
    // RowText keeps all the cells, so "^C" on an 80-column screen comes back with 78 spaces after
    // it. Only the end is cut: leading blanks still count in a comparison, and a blank row gives
    // an empty string.
    std::string text = session.RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The program must end with the terminal's settings as they were.
void ExpectTerminalRestored(const PtySession& session) {
    // Only meaningful once the program has ended: while it runs in raw mode the two settings
    // differ. The difference text is there so that a failure shows which flags changed.
    EXPECT_TRUE(SameTermios(session.InitialTermios(), session.CurrentTermios()))
        << TermiosDifference(session.InitialTermios(), session.CurrentTermios());
}

// Leaves the main menu (and anything waiting for Esc) until the program ends.
ExitStatus EscapeUntilExit(PtySession& session, int timeoutMs = 10000) {
    // Each round waits for the exit first and sends Esc only if the program is still running.
    // `waited` counts rounds of 300 ms, not measured time: the default 10000 gives 34 rounds.
    // WaitForExit also reads the output, so the screen is up to date when this returns.
    for (int waited = 0; waited < timeoutMs; waited += 300) {
        ExitStatus status = session.WaitForExit(300);
        if (status.finished) return status;
        session.SendKeys(keys::kEsc);
    }
    // The last Esc of the loop may just have ended the program, so its status is asked for once
    // more without waiting. If it still runs, `finished` is false and the caller must check that.
    return session.WaitForExit(0);
}

// One command line that must lead to the usage screen. `name` labels failures, `win32` picks both
// the binary and the program name expected on the screen, and `parameters` follow argv[0].
struct UsageCase {
    const char* name;
    bool win32;
    std::vector<std::string> parameters;
};

TEST(Spine, UsageScreenShowsItsTextsInColourAndEndsWithOne) {
    // A '?' in the first parameter asks for the usage even when a switch follows it. In a later
    // parameter it is part of the message name, which the next test covers.
    const UsageCase cases[] = {
        {"no parameter", false, {}},
        {"'?' in the first parameter", false, {"msg?.txt", "/S"}},
        {"tolma32, no parameter", true, {}},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        std::vector<std::string> argv = {c.win32 ? Tolma32Binary() : TolmaBinary()};
        argv.insert(argv.end(), c.parameters.begin(), c.parameters.end());
        PtySession session({.argv = argv, .workingDirectory = dir.path()});
        ASSERT_TRUE(session.WaitForText("As Config File")) << session.ScreenText();

        // Named as it was started: the last part of argv[0].
        std::string exe = c.win32 ? "tolma32" : "tolma";
        EXPECT_EQ(Row(session, 2), "Usage: " + exe + " <name of message file> [switch]");
        EXPECT_EQ(Row(session, 4), "<name of message file> = Mandatory");
        EXPECT_EQ(Row(session, 6), "[switch] = Optional");
        EXPECT_EQ(Row(session, 8), "Switches:");
        EXPECT_EQ(Row(session, 10), "/E - Jump Into Message Editor First");
        EXPECT_EQ(Row(session, 15), "/C<filename> - Use <filename> As Config File");
        EXPECT_EQ(Row(session, 16), "-C/path/x.cfg - Form For An Absolute Config Path");
        // RowText is used here instead of Row so that the full width is checked: 80 blank cells.
        EXPECT_EQ(session.RowText(3), std::string(80, ' '));
        // Colours: yellow "Usage:", red program name, white brackets, grey text.
        EXPECT_EQ(session.CellForeground(1, 2), 14);
        // "Usage: " fills columns 1 to 7, so the program name starts in column 8.
        EXPECT_EQ(session.CellForeground(8, 2), 4);
        // The name starts in column 8 and one blank follows it, which puts '<' at 9 plus the
        // name's length: 14 for tolma (name in 8 to 12, blank in 13) and 16 for tolma32.
        int bracket = 9 + static_cast<int>(exe.size());
        EXPECT_EQ(session.CellForeground(bracket, 2), 15);
        EXPECT_EQ(session.CellForeground(bracket + 1, 2), 7);
        EXPECT_EQ(session.CellForeground(1, 10), 7);
        // In "/E - Jump" the dash is the fourth cell; it is white while the switch letter's slash
        // in column 1 is grey.
        EXPECT_EQ(session.CellForeground(4, 10), 15);
        // Column 80 lies beyond the text, so the blank part of the row must be painted black as
        // well. The terminal's default background would give -1, not 0.
        for (int column : {1, 8, 40, 80}) EXPECT_EQ(session.CellBackground(column, 2), 0);

        // No key is sent: the usage screen must end by itself.
        ExitStatus status = session.WaitForExit(5000);
        ASSERT_TRUE(status.finished);
        EXPECT_TRUE(status.exited);
        EXPECT_EQ(status.code, 1);
        // The usage was drawn on the alternate screen and stays, as text in
        // the terminal's own colours, on the user's screen, the cursor below.
        EXPECT_NE(session.Output().find("\x1b[?1049h"), std::string::npos);
        EXPECT_NE(session.Output().rfind("\x1b[?1049l"), std::string::npos);
        EXPECT_EQ(Row(session, 2), "Usage: " + exe + " <name of message file> [switch]");
        // -1 is the terminal's default colour. The same cell was 14 before the exit, which shows
        // that the text was written again without colours.
        EXPECT_EQ(session.CellForeground(1, 2), -1);
        // The last usage line is in row 16, so the cursor belongs at the start of row 17.
        EXPECT_EQ(session.CursorRow(), 17);
        EXPECT_EQ(session.CursorColumn(), 1);
        EXPECT_TRUE(session.CursorVisible());
        ExpectTerminalRestored(session);
        // The parameter with '?' must not be taken as a message name and created as a file.
        EXPECT_FALSE(std::filesystem::exists(dir / "msg?.txt"));
    }
}

TEST(Spine, QuestionMarkInALaterParameterNamesTheMessage) {
    ScratchDir dir;
    test::WriteConfigFile(dir / "TOLMA.CFG", test::QuietConfig());
    PtySession session({.argv = {TolmaBinary(), "/C" + (dir / "TOLMA.CFG"), "x.txt", "a?b"},
                        .workingDirectory = dir.path()});
    // The program reaches its menu here, so it needs Esc to end, unlike the usage screen.
    ExitStatus status = EscapeUntilExit(session);
    ASSERT_TRUE(status.finished) << session.ScreenText();
    EXPECT_EQ(status.code, 0) << session.ScreenText();
    EXPECT_EQ(session.ScreenText().find("Usage:"), std::string::npos);
    EXPECT_NE(session.ScreenText().find("Thanks for using TOLMA...."), std::string::npos);
    // Of the two names the later one wins: "a?b" is created holding a single empty line, and
    // "x.txt" is left alone.
    EXPECT_EQ(ReadFile(dir / "a?b"), "\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "x.txt"));
    ExpectTerminalRestored(session);
}

// Starts tolma with the given parameters and waits for the missing-name screen.
void ExpectMissingNameScreen(PtySession& session) {
    // The caller has already started the session. The awaited text ends row 3, the last row
    // checked below, so the rows above it can be read once it appears. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    ASSERT_TRUE(session.WaitForText("To Continue..")) << session.ScreenText();
    EXPECT_EQ(Row(session, 1), "You *MUST* specify a filename on the command-line!");
    EXPECT_EQ(Row(session, 3), "Press <ENTER> To Continue..");
    EXPECT_EQ(session.CellForeground(1, 1), 7);
    // In "You *MUST*" the stars are in columns 5 and 10 and the word between them starts in column
    // 6. The stars are red (4), the word bright red (12), and the text around them grey.
    EXPECT_EQ(session.CellForeground(5, 1), 4);
    EXPECT_EQ(session.CellForeground(6, 1), 12);
    EXPECT_EQ(session.CellForeground(10, 1), 4);
    // In "Press <ENTER>" the word starts in column 8 and '>' is in column 13, so the word is white
    // and its bracket grey.
    EXPECT_EQ(session.CellForeground(8, 3), 15);
    EXPECT_EQ(session.CellForeground(13, 3), 7);
}

TEST(Spine, OnlyASwitchGivesTheMissingNameScreenAndTwoAfterEnter) {
    // The second case names a configuration file that does not exist. The missing message name
    // must be reported before that matters, so both cases end alike.
    const std::vector<std::string> cases[] = {{"/S"}, {"/Cnowhere.cfg", "-s"}};
    for (const auto& parameters : cases) {
        SCOPED_TRACE(parameters.back());
        ScratchDir dir;
        std::vector<std::string> argv = {TolmaBinary()};
        argv.insert(argv.end(), parameters.begin(), parameters.end());
        PtySession session({.argv = argv, .workingDirectory = dir.path()});
        ExpectMissingNameScreen(session);
        // Every key but Enter is ignored.
        session.SendKeys("x");
        session.SendKeys(keys::kEsc);
        session.SendKeys(keys::kUp);
        // Here running out of time is the success: the program must still be waiting 400 ms after
        // the three keys. This has to be checked before Enter is sent.
        EXPECT_FALSE(session.WaitForExit(400).finished);
        session.SendKeys(keys::kEnter);
        ExitStatus status = session.WaitForExit();
        ASSERT_TRUE(status.finished);
        // 2 tells a missing name apart from the usage screen's 1.
        EXPECT_EQ(status.code, 2);
        ExpectTerminalRestored(session);
        // No configuration was asked for, no file made.
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
}

TEST(Spine, CtrlCAtAPromptEndsWith255AndRestoresTheTerminal) {
    ScratchDir dir;
    PtySession session({.argv = {TolmaBinary(), "/S"}, .workingDirectory = dir.path()});
    ExpectMissingNameScreen(session);
    // This is the typed byte, not a signal from outside. The program must end through exit() with
    // 255, while a SIGINT sent to it ends it by that signal, as the next test checks.
    session.SendKeys(keys::kCtrlC);
    ExitStatus status = session.WaitForExit();
    ASSERT_TRUE(status.finished);
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 255);
    // The program's screen goes; the ^C stays on the user's screen.
    EXPECT_EQ(Row(session, 1), "^C");
    EXPECT_EQ(session.CursorRow(), 2);
    ExpectTerminalRestored(session);
}

TEST(Spine, TerminationSignalsRestoreTheTerminal) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDir dir;
        PtySession session({.argv = {TolmaBinary(), "/S"}, .workingDirectory = dir.path()});
        ExpectMissingNameScreen(session);
        // Proves that there is something to restore. Without this check the test would also pass
        // if the program had left the terminal's settings alone.
        termios raw = session.CurrentTermios();
        EXPECT_FALSE(raw.c_lflag & ICANON) << "the program should be in raw mode";
        session.SendSignal(signal);
        ExitStatus status = session.WaitForExit();
        ASSERT_TRUE(status.finished);
        // The program must die of the signal itself after restoring the terminal, so that its
        // parent sees the signal and not an exit code.
        EXPECT_FALSE(status.exited);
        EXPECT_EQ(status.signal, signal);
        ExpectTerminalRestored(session);
        EXPECT_TRUE(session.CursorVisible());
    }
}

TEST(Spine, TooSmallATerminalGetsAClearMessage) {
    // Each size fails in one direction only, by a single cell: 79 columns with enough rows, then
    // 80 columns with 23 rows where 24 are needed.
    const struct { int columns, rows; } sizes[] = {{79, 25}, {80, 23}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
        ScratchDir dir;
        PtySession session({.argv = {TolmaBinary(), "msg.txt"},
                            .workingDirectory = dir.path(),
                            .columns = size.columns,
                            .rows = size.rows});
        ExitStatus status = session.WaitForExit();
        ASSERT_TRUE(status.finished);
        EXPECT_EQ(status.code, 1);
        EXPECT_NE(session.ScreenText().find("TOLMA needs at least 80 x 24"), std::string::npos)
            << session.ScreenText();
        ExpectTerminalRestored(session);
        EXPECT_FALSE(std::filesystem::exists(dir / "msg.txt"));
    }
}

// PtySession would give the program a terminal, so this test forks by hand: input and output go to
// /dev/null, and the error output goes into a pipe that the test reads.
TEST(Spine, WithoutATerminalItSaysSoAndEndsWithOne) {
    ScratchDir dir;
    int errors[2];
    ASSERT_EQ(::pipe(errors), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(errors[1], 2);
        ::execl(TolmaBinary().c_str(), "tolma", "msg.txt", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errors[1]);
    std::string message;
    char buffer[512];
    // read returns 0 only when no write end is open any more. That is why the parent closed its
    // own copy first; otherwise this loop would wait forever. Reading before waitpid also keeps
    // the child from blocking on a full pipe.
    for (ssize_t n; (n = ::read(errors[0], buffer, sizeof buffer)) > 0;) message.append(buffer, n);
    ::close(errors[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // The child ends with 127 when exec fails, so a program that could not be started is not
    // mistaken for the expected 1.
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(message.find("must be a terminal"), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(dir / "msg.txt"));
}

// A run-time error that happens as root too: the tear line is due, but the
// process may not make any file bigger than the message already is (a file
// size limit, with SIGXFSZ ignored so the write fails with EFBIG instead of
// killing the program).
TEST(Spine, RunTimeErrorIsLoggedBesideTheProgramAndEndsNonzero) {
    ScratchDir dir;
    // Program and message get separate directories, so the test can tell a log written beside the
    // program from one written in the working directory. Running a copy keeps the log out of the
    // build directory.
    std::filesystem::create_directory(dir / "bin");
    std::filesystem::create_directory(dir / "work");
    std::string program = dir / "bin/tolma";
    std::filesystem::copy_file(TolmaBinary(), program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ConfigRecord config = test::QuietConfig();
    config.KludgeLine = "TEAR";
    test::WriteConfigFile(dir / "work/TOLMA.CFG", config);
    constexpr std::size_t kMessageSize = 4096;
    std::string message;
    while (message.size() < kMessageSize) message += "A line of the message.\r\n";
    // The line is 24 bytes long, so the loop stops at 171 lines, or 4104 bytes. Cutting to 4094
    // and adding the line end gives exactly 4096, with the last line shortened but properly ended.
    message.resize(kMessageSize - 2);
    message += "\r\n";
    WriteFile(dir / "work/msg.txt", message);

    PtySession session({.argv = {program, "/CTOLMA.CFG", "msg.txt"},
                        .workingDirectory = dir / "work",
                        .beforeExec = [] {
                            // Soft and hard limit both equal the message's size, so the message
                            // fits but one byte more does not. The limit and the ignored signal
                            // both survive exec. The log is far smaller than 4096 bytes and can
                            // still be written.
                            rlimit limit{kMessageSize, kMessageSize};
                            ::setrlimit(RLIMIT_FSIZE, &limit);
                            ::signal(SIGXFSZ, SIG_IGN);
                        }});
    ExitStatus status = EscapeUntilExit(session);
    ASSERT_TRUE(status.finished) << session.ScreenText();
    EXPECT_TRUE(status.exited);
    // The same number must appear as ExitCode in the log below.
    EXPECT_EQ(status.code, 101) << session.ScreenText();
    // The report alone stays on the user's screen, without the menu's frame.
    EXPECT_EQ(Row(session, 1), "A RunTime Error Has Occured - Program Halted!")
        << session.ScreenText();
    EXPECT_EQ(Row(session, 3), "Error Details:");
    EXPECT_EQ(session.ScreenText().find("\u2580"), std::string::npos) << session.ScreenText();
    EXPECT_EQ(session.CellForeground(1, 1), -1);
    ExpectTerminalRestored(session);

    // The message is as it was, and nothing is left beside it.
    EXPECT_EQ(ReadFile(dir / "work/msg.txt"), message);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "work"))
        left.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before comparing; capitals
    // come before small letters. A leftover temporary file would show up here as an extra name.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"TOLMA.CFG", "msg.txt"}));

    ASSERT_TRUE(std::filesystem::exists(dir / "bin/ERROR.LOG"));
    EXPECT_FALSE(std::filesystem::exists(dir / "work/ERROR.LOG"));
    std::string log = ReadFile(dir / "bin/ERROR.LOG");
    // Date, times and address change from run to run, so only their shape is checked. regex_match
    // must cover the whole file, so a second report or stray text fails the test.
    const std::regex report(
        "-------- (Sun|Mon|Tue|Wed|Thu|Fri|Sat) "
        "(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) [1-9][0-9]? [0-9]{4}\r\n"
        "([0-9]{2}:[0-9]{2}:[0-9]{2}) A RunTime Error Has Occured - Program Halted!\r\n"
        "[0-9]{2}:[0-9]{2}:[0-9]{2} Address  = [0-9A-F]{4}:[0-9A-F]{4}\r\n"
        "[0-9]{2}:[0-9]{2}:[0-9]{2} ExitCode = 101\r\n"
        "[0-9]{2}:[0-9]{2}:[0-9]{2} Error    = Disk write error\\.\r\n"
        // The file whose write failed: the new version beside the message.
        "[0-9]{2}:[0-9]{2}:[0-9]{2} File     = [^\r\n]*\\.tolma-msg\\.txt-[^\r\n]{6}\r\n");
    EXPECT_TRUE(std::regex_match(log, report)) << log;
}

// A configured editor is a child program: it gets the terminal in its normal
// mode, and the program takes the terminal back and hands it over restored.
TEST(Spine, EditorRunsInTheTerminalsNormalMode) {
    ScratchDir dir;
    // The script stands in for an editor. It saves the terminal settings it finds in stty.txt
    // beside itself, found through $0, and appends one line to the file it is given as $1.
    WriteFile(dir / "editor.sh",
              "#!/bin/sh\n"
              "stty -a > \"$(dirname \"$0\")/stty.txt\"\n"
              "printf 'edited\\r\\n' >> \"$1\"\n");
    std::filesystem::permissions(dir / "editor.sh", std::filesystem::perms::owner_all);
    ConfigRecord config = test::QuietConfig();
    config.EditorPath = dir / "editor.sh";
    test::WriteConfigFile(dir / "TOLMA.CFG", config);
    WriteFile(dir / "msg.txt", "Hello\r\n");

    // /E goes to the editor before the menu, so no menu key is needed to start the script; the Esc
    // keys afterwards leave the menu.
    PtySession session(
        {.argv = {TolmaBinary(), "/CTOLMA.CFG", "/E", "msg.txt"}, .workingDirectory = dir.path()});
    ExitStatus status = EscapeUntilExit(session);
    ASSERT_TRUE(status.finished) << session.ScreenText();
    EXPECT_EQ(status.code, 0) << session.ScreenText();
    std::string stty = ReadFile(dir / "stty.txt");
    // stty prints a flag that is off with a leading dash, as in "-icanon". Requiring white space
    // or a text boundary on both sides rejects that form, and also keeps "echo" from matching
    // "echoe" or "echok".
    for (const char* setting : {"icanon", "echo", "isig", "icrnl"})
        EXPECT_TRUE(
            std::regex_search(stty, std::regex(std::string("(^|\\s)") + setting + "(\\s|$)")))
            << setting << " is off for the editor:\n"
            << stty;
    // "Hello" with its line end is 7 bytes and "edited" with its own is 8, hence 15. Only this
    // start is compared, so text after it does not matter.
    EXPECT_EQ(ReadFile(dir / "msg.txt").substr(0, 15), "Hello\r\nedited\r\n");
    ExpectTerminalRestored(session);
}

}  // namespace
}  // namespace tolma::e2e
