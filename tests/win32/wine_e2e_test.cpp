// tolma32.exe, the real Win32 console program, run under Wine on a
// pseudo-terminal: started as plain "wine tolma32.exe" from a terminal (no
// display, no wineconsole), Wine's console works in its terminal mode. It
// passes the program's WriteConsoleOutputW cells to the terminal as escape
// sequences and turns the terminal's key bytes into console key records
// (xterm arrows, Home, End, PgUp, PgDn; ESC a as Alt+A; a lone ESC after a
// short wait), so the screen is read back through the same terminal
// emulator as the other end-to-end tests. What differs from a Windows
// console, and how the tests allow for it:
// - light grey on black goes out as the terminal's default colours;
// - Esc (and Enter) records may come without their character;
// - a change of cursor visibility goes out with the next cells written;
// - a key typed before a child has started reading can be lost to the
//   terminal's line mode, so the tests wait until the child asks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using e2e::PtyOptions;
using e2e::PtySession;
using test::ReadFile;
using test::WriteFile;

// Wine needs a few seconds to start a program in a prefix the first time.
constexpr int kStartMs = 30000;

// The fake PGP's directory is drive P: inside the prefix, so the command
// line on the screen is short enough to fit on its row.
void MapPgpDrive() {
    namespace fs = std::filesystem;
    fs::path drive = fs::path(TOLMA_WINE_PREFIX) / "dosdevices" / "p:";
    fs::path target = fs::path(TOLMA_FAKE_PGP_EXE).parent_path();
    std::error_code ignored;
    if (fs::is_symlink(drive, ignored) && fs::read_symlink(drive, ignored) == target) return;
    fs::remove(drive, ignored);
    fs::create_directory_symlink(target, drive);
}

PtyOptions Tolma32(const std::vector<std::string>& args, const std::string& directory) {
    PtyOptions options;
    options.argv = {TOLMA_WINE, TOLMA_WIN32_EXE};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.workingDirectory = directory;
    options.environment = {{"WINEPREFIX", TOLMA_WINE_PREFIX},
                           {"WINEDEBUG", "-all"},
                           {"WINEDLLOVERRIDES", "mscoree,mshtml="},
                           {"DISPLAY", ""}};
    return options;
}

// A configuration that starts without any start-up screen, with the fake
// PGP as PGP and as the editor.
void WriteConfig(const std::string& defaultTagFile = "NONE") {
    ConfigRecord record = test::QuietConfig();
    record.UserName = "TEST USER";
    record.PgpPath = "P:\\";
    record.EditorPath = "P:\\PGP.EXE";
    record.KludgeLine = "TEAR";
    record.DefaultTagFile = defaultTagFile;
    test::WriteConfigFile("TOLMA.CFG", record);
}

// Wine's console writes light grey on black as the terminal's default
// colours, which the emulator reports as -1.
int Foreground(const PtySession& session, int column, int row) {
    int colour = session.CellForeground(column, row);
    return colour < 0 ? 7 : colour;
}

class Wine : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(TOLMA_WIN32_EXE)) << TOLMA_WIN32_EXE;
        MapPgpDrive();
    }
    test::ScratchDir dir;
};

TEST_F(Wine, ConsoleBackendOnARealConsole) {
    PtyOptions options = Tolma32({}, dir.path());
    options.argv = {TOLMA_WINE, TOLMA_PLATFORM_PROBE_EXE, "--console"};
    PtySession session(options);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    EXPECT_TRUE(status.exited && status.code == 0) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find(", 0 failed"), std::string::npos) << session.ScreenText();
}

TEST_F(Wine, UsageScreenAndExitCodeOne) {
    PtySession session(Tolma32({}, dir.path()));
    ASSERT_TRUE(session.WaitForText("As Config File", kStartMs)) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 2, 51), "Usage: TOLMA32.EXE <name of message file> [switch] ");
    EXPECT_EQ(Foreground(session, 1, 2), 14);
    EXPECT_EQ(Foreground(session, 8, 2), 4);
    EXPECT_EQ(Foreground(session, 20, 2), 15);
    EXPECT_EQ(Foreground(session, 21, 2), 7);
    EXPECT_EQ(session.Text(1, 10, 31), "/E - Jump Into Message Editor F") << session.ScreenText();
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    ASSERT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(status.code, 1);
}

TEST_F(Wine, SignSwitchRunsPgpAndAddsTheWin32TearLine) {
    WriteConfig();
    // A message that already passed through the DOS edition keeps its line
    // and gets this edition's own.
    WriteFile("MSG.TXT", "Hello\r\n-!- TOLMA v1.20 \r\n");
    PtySession session(Tolma32({"/CTOLMA.CFG", "/S", "MSG.TXT"}, dir.path()));
    ASSERT_TRUE(session.WaitForText("press Enter", kStartMs)) << session.ScreenText();
    session.WaitForQuiet(500);
    EXPECT_EQ(session.Text(1, 1, 28), "Executing External Program: ");
    EXPECT_EQ(Foreground(session, 1, 1), 14);
    const std::string commandLine = "P:\\PGP.EXE -STA TOLMA.TMP -U \"TEST USER\" -O MSG.TXT";
    EXPECT_EQ(session.Text(1, 2, static_cast<int>(commandLine.size()) + 1), commandLine + " ");
    EXPECT_EQ(Foreground(session, 1, 2), 7);
    EXPECT_EQ(session.CellText(1, 3), "\u2500");
    EXPECT_EQ(session.CellText(80, 3), "\u2500");
    EXPECT_EQ(Foreground(session, 40, 3), 9);
    // PGP's own output starts below the separator, on the shared console.
    EXPECT_EQ(session.Text(1, 4, 16), "FAKE PGP RUNNING");
    EXPECT_TRUE(test::Exists("TOLMA.TMP"));
    EXPECT_FALSE(test::Exists("MSG.TXT"));

    session.SendKeys(e2e::keys::kEnter);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    ASSERT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(session.Text(1, 2, 36), "Thanks for using TOLMA/WIN32....    ");

    EXPECT_EQ(ReadFile("PGPLOG.TXT"),
              "LINE " + commandLine +
                  "\r\n"
                  "ARG [-STA]\r\nARG [TOLMA.TMP]\r\nARG [-U]\r\nARG [TEST USER]\r\n"
                  "ARG [-O]\r\nARG [MSG.TXT]\r\n");
    EXPECT_EQ(ReadFile("MSG.TXT"),
              "FAKE PGP SIGNED\r\nHello\r\n-!- TOLMA v1.20 \r\n-!- TOLMA/W32 v1.20 ");
    EXPECT_FALSE(test::Exists("TOLMA.TMP"));
}

TEST_F(Wine, TabEndsTheRecipientField) {
    WriteConfig();
    WriteFile("MSG.TXT", "Hello\r\n");
    PtySession session(Tolma32({"/CTOLMA.CFG", "MSG.TXT"}, dir.path()));
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitForText("Enter Recipients Name:")) << session.ScreenText();
    session.SendKeys("Bob");
    session.SendKeys(e2e::keys::kTab);
    ASSERT_TRUE(session.WaitForText("press Enter", kStartMs)) << session.ScreenText();
    const std::string commandLine =
        "P:\\PGP.EXE -eatw TOLMA.TMP \"Bob\" -u \"TEST USER\" -o MSG.TXT";
    EXPECT_EQ(session.Text(1, 2, static_cast<int>(commandLine.size())), commandLine);
    session.WaitForQuiet(500);
    session.SendKeys(e2e::keys::kEnter);
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    EXPECT_EQ(ReadFile("MSG.TXT"), "FAKE PGP SIGNED\r\nHello\r\n");
    session.SendKeys(e2e::keys::kEsc);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    EXPECT_TRUE(status.exited && status.code == 0) << session.ScreenText();
}

TEST_F(Wine, ArgumentsReachTheChildWholeThroughTheCommandLine) {
    // The editor's argument text is split at blanks; each piece must reach
    // the child as it was, whatever quote marks and backslashes it holds.
    ConfigRecord record = test::QuietConfig();
    record.PgpPath = "P:\\";
    record.EditorPath = "P:\\PGP.EXE a\\\"b C:\\DIR\\ \"q\" @F";
    test::WriteConfigFile("TOLMA.CFG", record);
    WriteFile("MSG.TXT", "Hello\r\n");
    PtySession session(Tolma32({"/CTOLMA.CFG", "/E", "MSG.TXT"}, dir.path()));
    ASSERT_TRUE(session.WaitForText("press Enter", kStartMs)) << session.ScreenText();
    session.WaitForQuiet(500);
    session.SendKeys(e2e::keys::kEnter);
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    std::string log = ReadFile("PGPLOG.TXT");
    EXPECT_NE(log.find("ARG [a\\\"b]\r\nARG [C:\\DIR\\]\r\nARG [\"q\"]\r\nARG [MSG.TXT]\r\n"),
              std::string::npos)
        << log;
    session.SendKeys(e2e::keys::kEsc);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    EXPECT_TRUE(status.exited && status.code == 0) << session.ScreenText();
}

TEST_F(Wine, ABatchFileGetsItsArgumentsQuotedOrIsNotStarted) {
    // A batch file runs through the command interpreter, which would act on
    // & in a file name; the name must reach the batch as one argument, and a
    // name the interpreter would expand (%) must not reach it at all.
    WriteFile("ED.BAT", "@echo off\r\necho [%1]> BATLOG.TXT\r\n");
    ConfigRecord record = test::QuietConfig();
    record.PgpPath = "P:\\";
    record.EditorPath = "ED.BAT";
    test::WriteConfigFile("TOLMA.CFG", record);
    struct Case {
        const char* message;
        const char* logged;  // nullptr: the batch file did not run
    } cases[] = {{"A&B.TXT", "[\"A&B.TXT\"]\r\n"}, {"100%.TXT", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::filesystem::remove("BATLOG.TXT");
        WriteFile(c.message, "Hello\r\n");
        PtySession session(Tolma32({"/CTOLMA.CFG", "/E", c.message}, dir.path()));
        ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
        if (c.logged)
            EXPECT_EQ(ReadFile("BATLOG.TXT"), c.logged);
        else
            EXPECT_FALSE(test::Exists("BATLOG.TXT"));
        EXPECT_EQ(ReadFile(c.message), "Hello\r\n");
        session.SendKeys(e2e::keys::kEsc);
        e2e::ExitStatus status = session.WaitForExit(kStartMs);
        // /E whose editor did not start ends with its own status.
        EXPECT_TRUE(status.exited && status.code == (c.logged ? 0 : 77)) << session.ScreenText();
    }
}

TEST_F(Wine, CtrlCEndsTheProgramWithExitCode255) {
    WriteConfig();
    WriteFile("MSG.TXT", "Hello\r\n");
    PtySession session(Tolma32({"/CTOLMA.CFG", "MSG.TXT"}, dir.path()));
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    session.SendKeys(e2e::keys::kCtrlC);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    ASSERT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(status.code, 255);
    EXPECT_NE(session.ScreenText().find("^C"), std::string::npos) << session.ScreenText();
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\n");
}

TEST_F(Wine, ARunTimeErrorIsLoggedBesideTheProgram) {
    // ERROR.LOG goes to the program's own directory, as GetModuleFileName
    // reports it: a copy of the program in the test's directory logs there.
    std::filesystem::copy_file(TOLMA_WIN32_EXE, "TOLMA32.EXE");
    WriteFile("SHORT.CFG", "short");  // a record cut short: a read error
    WriteFile("MSG.TXT", "Hello\r\n");
    PtyOptions options = Tolma32({"/CSHORT.CFG", "MSG.TXT"}, dir.path());
    options.argv[1] = dir / "TOLMA32.EXE";
    PtySession session(options);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    ASSERT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(status.code, 100);
    EXPECT_NE(session.ScreenText().find("Error    = Disk read error."), std::string::npos)
        << session.ScreenText();
    std::string log = ReadFile("ERROR.LOG");
    EXPECT_TRUE(std::regex_search(log, std::regex("^-------- [A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]+ "
                                                  "[0-9]{4}\r\n")))
        << log;
    EXPECT_TRUE(std::regex_search(
        log, std::regex("\r\n[0-9]{2}:[0-9]{2}:[0-9]{2} Address  = [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
        << log;
    EXPECT_NE(log.find(" ExitCode = 100\r\n"), std::string::npos) << log;
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\n");
}

TEST_F(Wine, CursorKeysAndAltAReachTheViewer) {
    WriteConfig("TAGS.TAG");
    WriteFile("TAGS.TAG", "Old tag\r\n");
    std::string message;
    for (int i = 1; i <= 29; ++i) message += "Line " + std::to_string(i) + "\r\n";
    message += "... Captured through Alt-A\r\n";
    WriteFile("MSG.TXT", message);
    PtySession session(Tolma32({"/CTOLMA.CFG", "MSG.TXT"}, dir.path()));
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    session.SendKeys("l");
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 1 - 23")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 2, 7), "Line 1 ");
    EXPECT_FALSE(session.CursorVisible());

    session.SendKeys(e2e::keys::kDown);  // 0, 80
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 2 - 24")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 2, 7), "Line 2 ");
    session.SendKeys(e2e::keys::kEnd);  // 0, 79
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 8 - 30")) << session.ScreenText();
    session.SendKeys(e2e::keys::kUp);  // 0, 72
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 7 - 29")) << session.ScreenText();
    session.SendKeys(e2e::keys::kPgDn);  // 0, 81
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 8 - 30")) << session.ScreenText();

    session.SendKeys(e2e::keys::kAltA);  // 0, 30
    ASSERT_TRUE(session.WaitForText("Adding:")) << session.ScreenText();
    EXPECT_EQ(ReadFile("TAGS.TAG"), "Old tag\r\nCaptured through Alt-A\r\n");
    // The box stays for 1.5 seconds, then the viewer draws itself again.
    ASSERT_TRUE(session.WaitUntil([&] {
        return session.ScreenText().find("Adding:") == std::string::npos;
    })) << session.ScreenText();
    EXPECT_EQ(session.Text(56, 25, 21), "Viewing Lines: 8 - 30");

    session.SendKeys(e2e::keys::kEsc);
    ASSERT_TRUE(session.WaitForText("Selection")) << session.ScreenText();
    EXPECT_TRUE(session.CursorVisible());
    session.SendKeys(e2e::keys::kEsc);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    ASSERT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(status.code, 0);
}

// The console keeps what PGP wrote: a keyring listing of any length scrolls
// under the separator that follows it, and P shows the listing again.
TEST_F(Wine, KeyringListingScrollsUnderTheSeparatorAndCanBeReadAgain) {
    WriteConfig();
    WriteFile("MSG.TXT", "Hello\r\n");
    std::string separator;
    for (int i = 0; i < 80; ++i) separator += "\u2500";
    for (int lines : {18, 21, 30}) {
        SCOPED_TRACE(lines);
        WriteFile("PGPLINES.TXT", std::to_string(lines));
        PtySession session(Tolma32({"/CTOLMA.CFG", "MSG.TXT"}, dir.path()));
        ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
        session.SendKeys("m");
        ASSERT_TRUE(session.WaitForText("View Your Public Keyring", kStartMs))
            << session.ScreenText();
        session.SendKeys("3");
        ASSERT_TRUE(session.WaitForText("To Continue", kStartMs)) << session.ScreenText();
        session.WaitForQuiet(500);
        std::vector<std::string> written = {"Executing External Program:", "P:\\PGP.EXE -kvm",
                                            separator};
        for (int i = 1; i <= lines; ++i)
            written.push_back("key " + std::string(i < 10 ? "0" : "") + std::to_string(i) +
                              " line");
        written.push_back(separator);
        const int scrolled = std::max(0, static_cast<int>(written.size()) + 1 - 25);
        for (int row = 1; row <= 24; ++row) {
            std::size_t index = static_cast<std::size_t>(row - 1 + scrolled);
            std::string shown = session.RowText(row);
            shown.erase(shown.find_last_not_of(' ') + 1);
            EXPECT_EQ(shown, index < written.size() ? written[index] : "") << "row " << row << "\n"
                                                                           << session.ScreenText();
        }
        session.SendKeys(e2e::keys::kEnter);
        ASSERT_TRUE(session.WaitForText("View Your Public Keyring", kStartMs))
            << session.ScreenText();
        session.SendKeys("p");
        ASSERT_TRUE(session.WaitForText("Viewing PGP Output", kStartMs)) << session.ScreenText();
        session.SendKeys(e2e::keys::kEnd);
        EXPECT_TRUE(session.WaitForText("key " + std::to_string(lines) + " line", kStartMs))
            << session.ScreenText();
        session.SendKeys(e2e::keys::kEsc);
        ASSERT_TRUE(session.WaitForText("View Your Public Keyring", kStartMs))
            << session.ScreenText();
        session.SendKeys(e2e::keys::kEsc);
        ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
        session.WaitForQuiet(300);
        session.SendKeys(e2e::keys::kEsc);
        e2e::ExitStatus status = session.WaitForExit(kStartMs);
        ASSERT_TRUE(status.exited) << session.ScreenText();
    }
}

// A run stopped outright in a rewrite leaves a scratch file beside the
// message under a name that carries the message's (made here as such a run
// leaves it). The next start gives it back where the message holds
// nothing, keeps and names it where the message holds other text, drops it
// where it holds the message's own bytes, and leaves another message's
// scratch file alone. Names ignore case, so msg.txt's scratch file is
// MSG.TXT's.
TEST_F(Wine, AScratchFileARunLeftIsGivenBackOrKeptAndNamed) {
    struct Case {
        const char* scratchName;
        const char* message;  // nullptr: missing
        const char* told;     // nullptr: no screen before the menu
        const char* messageAfter;
        const char* kept;  // TOLMA001.TMP afterwards; nullptr: none
    } cases[] = {
        {".tolma-msg.txt-k1ll3d", nullptr, "It has been put back as MSG.TXT.", "original\r\n",
         nullptr},
        {".tolma-MSG.TXT-k1ll3d", "stripped\r\n",
         "It has been kept as TOLMA001.TMP; nothing was erased.", "stripped\r\n", "original\r\n"},
        {".tolma-MSG.TXT-k1ll3d", "original\r\n", nullptr, "original\r\n", nullptr},
    };
    WriteConfig();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scratchName + std::string(c.message ? c.message : " (message missing)"));
        std::filesystem::remove("MSG.TXT");
        std::filesystem::remove("TOLMA001.TMP");
        if (c.message) WriteFile("MSG.TXT", c.message);
        WriteFile(c.scratchName, "original\r\n");
        WriteFile(".tolma-MSG.TXT.OLD-k1ll3d", "another message\r\n");
        PtySession session(Tolma32({"/CTOLMA.CFG", "MSG.TXT"}, dir.path()));
        if (c.told) {
            ASSERT_TRUE(session.WaitForText(c.told, kStartMs)) << session.ScreenText();
            EXPECT_NE(
                session.ScreenText().find(std::string("left ") +
                                          (c.message ? "" : "the message in ") + c.scratchName),
                std::string::npos)
                << session.ScreenText();
            session.WaitForQuiet(300);
            session.SendKeys(e2e::keys::kEnter);
        }
        ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
        EXPECT_EQ(ReadFile("MSG.TXT"), c.messageAfter);
        EXPECT_EQ(test::Exists("TOLMA001.TMP"), c.kept != nullptr);
        if (c.kept) {
            EXPECT_EQ(ReadFile("TOLMA001.TMP"), c.kept);
        }
        EXPECT_FALSE(test::Exists(c.scratchName));
        EXPECT_EQ(ReadFile(".tolma-MSG.TXT.OLD-k1ll3d"), "another message\r\n");
        session.SendKeys(e2e::keys::kEsc);
        e2e::ExitStatus status = session.WaitForExit(kStartMs);
        EXPECT_TRUE(status.exited && status.code == 0) << session.ScreenText();
    }
}

// The system's file and process calls read the ANSI code page (1252 here):
// typed and configured text leaves in its form, so PGP.EXE gets "Jürgen" as
// the ANSI bytes of it and a configured signature file with ü is found.
TEST_F(Wine, TypedAndConfiguredTextLeavesInTheAnsiCodePage) {
    ConfigRecord record = test::QuietConfig();
    record.UserName = "M\x81LLER";  // code page 437, as TOLMA.CFG holds it
    record.PgpPath = "P:\\";
    record.EditorPath = "P:\\PGP.EXE";
    record.SignatureFile = "GR\x81N.SIG";
    test::WriteConfigFile("TOLMA.CFG", record);
    WriteFile("GR\xC3\xBCN.SIG", "-- \r\n");  // what Windows names "GRüN.SIG"
    WriteFile("MSG.TXT", "Hello\r\n");
    PtyOptions options = Tolma32({"/CTOLMA.CFG", "MSG.TXT"}, dir.path());
    options.environment.push_back({"LANG", "C.UTF-8"});
    PtySession session(options);
    // No report of a missing signature file comes first.
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitForText("Enter Recipients Name:")) << session.ScreenText();
    session.SendKeys("J\xC3\xBCrgen\r");
    ASSERT_TRUE(session.WaitForText("press Enter", kStartMs)) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("\"J\xC3\xBCrgen\""), std::string::npos)
        << session.ScreenText();
    session.WaitForQuiet(500);
    session.SendKeys(e2e::keys::kEnter);
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    const std::string log = ReadFile("PGPLOG.TXT");
    EXPECT_NE(log.find("ARG [J\xFCrgen]\r\nARG [-u]\r\nARG [M\xFCLLER]\r\n"), std::string::npos)
        << log;
    session.SendKeys(e2e::keys::kEsc);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    EXPECT_TRUE(status.exited && status.code == 0) << session.ScreenText();
}

// The message file's name comes from the system in the ANSI code page (1252
// here): the viewer's status row and the PGP command line show its é as
// the code page 437 é, not as the glyph of the byte E9h.
TEST_F(Wine, TheMessageFileNameShowsAsItsCharacters) {
    WriteConfig();
    WriteFile("M\xC3\xA9.TXT", "Hello\r\n");  // what Windows names "Mé.TXT"
    PtyOptions options = Tolma32({"/CTOLMA.CFG", "M\xC3\xA9.TXT"}, dir.path());
    options.environment.push_back({"LANG", "C.UTF-8"});
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    session.SendKeys("l");
    ASSERT_TRUE(session.WaitForText("Viewing Lines: 1 - 1")) << session.ScreenText();
    EXPECT_NE(session.RowText(25).find("Message File: M\xC3\xA9.TXT, 1 Lines"), std::string::npos)
        << session.ScreenText();
    session.SendKeys(e2e::keys::kEsc);
    ASSERT_TRUE(session.WaitForText("Selection")) << session.ScreenText();
    session.WaitForQuiet(300);
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitForText("Enter Recipients Name:")) << session.ScreenText();
    session.SendKeys("Bob\r");
    ASSERT_TRUE(session.WaitForText("press Enter", kStartMs)) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("-u \"TEST USER\" -o M\xC3\xA9.TXT"), std::string::npos)
        << session.ScreenText();
    session.WaitForQuiet(500);
    session.SendKeys(e2e::keys::kEnter);
    ASSERT_TRUE(session.WaitForText("Selection", kStartMs)) << session.ScreenText();
    EXPECT_EQ(ReadFile("M\xC3\xA9.TXT"), "FAKE PGP SIGNED\r\nHello\r\n");
    session.SendKeys(e2e::keys::kEsc);
    e2e::ExitStatus status = session.WaitForExit(kStartMs);
    EXPECT_TRUE(status.exited && status.code == 0) << session.ScreenText();
}

}  // namespace
}  // namespace tolma
