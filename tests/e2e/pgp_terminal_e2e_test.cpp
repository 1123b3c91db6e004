// PGP on a terminal of its own, end to end: the built programs on a
// pseudo-terminal with a PGP stand-in (a shell script) that shows what it
// was given or acts as a test needs; and how the screen copes with resizes,
// stops and a terminal without UTF-8.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

constexpr const char* kText = "Dear Bob,\r\nthe plans are ready.\r\n";

std::string Separator() {
    std::string line;
    for (int i = 0; i < 80; ++i) line += "\u2500";
    return line;
}

std::string Trimmed(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class PgpTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(dir_ / "pgp2");
        config_ = test::QuietConfig();
        config_.PgpPath = dir_ / "pgp2/";
        ASSERT_EQ(config_.PgpPath.size(), (dir_ / "pgp2/").size()) << "scratch path too long";
        test::WriteFile(dir_ / "msg.txt", kText);
    }

    // The PGP stand-in: a shell script with this body.
    void StandIn(const std::string& body) {
        test::WriteFile(dir_ / "pgp2/pgp", "#!/bin/sh\n" + body + "\n");
        ::chmod((dir_ / "pgp2/pgp").c_str(), 0755);
    }

    PtyOptions Options(const std::string& binary = TolmaBinary()) {
        test::WriteConfigFile(dir_ / "tolma.cfg", config_);
        PtyOptions options;
        options.argv = {binary, "/C" + (dir_ / "tolma.cfg"), "msg.txt"};
        options.workingDirectory = dir_.path();
        return options;
    }

    // Main menu, M, then `key` in the key-management menu.
    static void KeyOperation(PtySession& session, std::string_view key) {
        ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
        session.SendKeys("m");
        ASSERT_TRUE(session.WaitForText("View Your Public Keyring")) << session.ScreenText();
        session.SendKeys(key);
    }

    // PGP's failure reported: Enter gives the menu back with the message as
    // it was and no work file, and Esc ends the run well.
    void LeaveAfterTheReport(PtySession& session) {
        session.SendKeys("\r");
        ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
        EXPECT_EQ(test::ReadFile(dir_ / "msg.txt"), kText);
        EXPECT_FALSE(test::Exists(dir_ / "TOLMA.TMP"));
        session.SendKeys(keys::kEsc);
        EXPECT_EQ(session.WaitForExit().code, 0);
    }

    test::ScratchDir dir_;
    ConfigRecord config_;
};

// A keyring listing of any length scrolls under the separator that follows
// it, as any write below the bottom row does: every line PGP showed stays.
class ListingTest : public PgpTerminal,
                    public ::testing::WithParamInterface<std::tuple<bool, int>> {};

TEST_P(ListingTest, ScrollsUnderTheSeparatorAndThePrompt) {
    const auto [win32, lines] = GetParam();
    StandIn("i=1; while [ $i -le " + std::to_string(lines) +
            " ]; do printf 'key %02d line\\n' $i; i=$((i+1)); done");
    PtySession session(Options(win32 ? Tolma32Binary() : TolmaBinary()));
    KeyOperation(session, "3");
    ASSERT_TRUE(session.WaitForText("To Continue")) << session.ScreenText();
    session.WaitForQuiet();

    // What went to the screen, row after row, as a PC screen scrolls it.
    std::vector<std::string> written = {
        "Executing External Program:", (dir_ / "pgp2/pgp") + " -kvm", Separator()};
    for (int i = 1; i <= lines; ++i)
        written.push_back("key " + std::string(i < 10 ? "0" : "") + std::to_string(i) + " line");
    written.push_back(Separator());
    const int scrolled = std::max(0, static_cast<int>(written.size()) + 1 - 25);
    for (int row = 1; row <= 24; ++row) {
        std::size_t index = static_cast<std::size_t>(row - 1 + scrolled);
        std::string expected = index < written.size() ? written[index] : "";
        EXPECT_EQ(Trimmed(session.RowText(row)), expected) << "row " << row << "\n"
                                                           << session.ScreenText();
    }
    EXPECT_EQ(session.Text(28, 25, 25), "Press <ENTER> To Continue");
    session.SendKeys("\r");
    ASSERT_TRUE(session.WaitForText("View Your Public Keyring")) << session.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Lengths, ListingTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(18, 21, 30)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Tolma32" : "Tolma") +
                                    std::to_string(std::get<1>(info.param)) + "Lines";
                         });

TEST_F(PgpTerminal, ScrollRegionAndOriginModeStayInsidePgpsTerminal) {
    StandIn("printf '\\033[5;10r\\033[?6h\\033[20;1HBOTTOM OF THE REGION\\n'");
    PtySession session(Options());
    KeyOperation(session, "");
    session.WaitForQuiet();
    const std::string menu = session.ScreenText();
    session.SendKeys("3");
    ASSERT_TRUE(session.WaitForText("To Continue")) << session.ScreenText();
    // Origin mode put the text on the region's last row, row 10 of the
    // screen, and its line end scrolled the region; the separator follows
    // where PGP's cursor stopped.
    EXPECT_EQ(Trimmed(session.RowText(9)), "BOTTOM OF THE REGION") << session.ScreenText();
    EXPECT_EQ(session.RowText(10), Separator());
    session.SendKeys("\r");
    ASSERT_TRUE(session.WaitForText("View Your Public Keyring")) << session.ScreenText();
    session.WaitForQuiet();
    // The menu as it was, with PGP's last line below it until the next key.
    const std::string screen = session.ScreenText();
    EXPECT_EQ(screen.substr(0, screen.rfind("PGP: ")),
              menu.substr(0, menu.rfind('\n', menu.size() - 2) + 1));
    EXPECT_EQ(screen.substr(screen.rfind("PGP: ")).rfind("PGP: BOTTOM OF THE REGION", 0), 0u);
    // The terminal itself never got the child's modes, and was never asked
    // where its cursor is: every cell is known after PGP.
    EXPECT_EQ(session.Output().find("\x1b[5;10r"), std::string::npos);
    EXPECT_EQ(session.Output().find("\x1b[?6h"), std::string::npos);
    EXPECT_EQ(session.Output().find("\x1b[6n"), std::string::npos);
}

// An editor runs on the terminal itself; what it leaves set is reset before
// the screen is drawn again in full.
TEST_F(PgpTerminal, AnEditorsScrollRegionAndModesAreResetAfterIt) {
    test::WriteFile(dir_ / "edit.sh",
                    "#!/bin/sh\nprintf '\\033[5;10r\\033[?6h\\033(0\\016\\033[?25l"
                    "\\033[1;1Hqqqq editor\\n'\n");
    ::chmod((dir_ / "edit.sh").c_str(), 0755);
    config_.EditorPath = dir_ / "edit.sh";
    PtySession session(Options());
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.WaitForQuiet();
    const std::string menu = session.ScreenText();
    session.SendKeys("e");
    session.WaitUntil([&] { return session.Output().find("qqqq editor") != std::string::npos; });
    session.WaitForQuiet();
    EXPECT_EQ(session.ScreenText(), menu);
    EXPECT_EQ(session.Text(27, 10, 18), "( 1 ) Sign Message");
    // The menu's own cursor: visible, on the selection line.
    EXPECT_TRUE(session.CursorVisible());
    EXPECT_EQ(session.CursorRow(), 22);
    session.SendKeys("m");
    ASSERT_TRUE(session.WaitForText("Append Your Public Key")) << session.ScreenText();
}

TEST_F(PgpTerminal, PassPhraseReadFromItsTerminalGetsTheTypedKeys) {
    StandIn(
        "printf 'Enter pass phrase: '\n"
        "stty -echo; IFS= read -r phrase; stty echo\n"
        "printf '%s\\n%s\\n%s\\n' \"$phrase\" \"$GPG_TTY\" \"$(tty)\" > answer.txt\n"
        "printf '\\nPass phrase is good.\\n'");
    PtySession session(Options());
    KeyOperation(session, "3");
    ASSERT_TRUE(session.WaitForText("Enter pass phrase:")) << session.ScreenText();
    session.SendKeys("s3cret word\r");
    ASSERT_TRUE(session.WaitForText("To Continue")) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("Pass phrase is good."), std::string::npos);
    EXPECT_EQ(session.ScreenText().find("s3cret"), std::string::npos) << "echoed";
    std::string answer = test::ReadFile(dir_ / "answer.txt");
    std::string phrase = answer.substr(0, answer.find('\n'));
    EXPECT_EQ(phrase, "s3cret word");
    // GPG_TTY names the terminal the child reads from (pinentry asks there).
    std::string rest = answer.substr(phrase.size() + 1);
    std::string gpgTty = rest.substr(0, rest.find('\n'));
    EXPECT_EQ(rest, gpgTty + "\n" + gpgTty + "\n");
    EXPECT_EQ(gpgTty.rfind("/dev/pts/", 0), 0u) << gpgTty;
    session.SendKeys("\r");
    ASSERT_TRUE(session.WaitForText("View Your Public Keyring")) << session.ScreenText();
}

TEST_F(PgpTerminal, CtrlCEndsAWaitingPgpAndTheMessageComesBack) {
    StandIn("printf 'waiting for you\\n'\nexec sleep 30");
    PtySession session(Options());
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.SendKeys("1");
    ASSERT_TRUE(session.WaitForText("waiting for you")) << session.ScreenText();
    EXPECT_FALSE(test::Exists(dir_ / "msg.txt"));
    session.SendKeys(keys::kCtrlC);
    // A PGP ended by its interrupt: 256 + SIGINT.
    ASSERT_TRUE(session.WaitForText("PGP Reported error #258.", 10000)) << session.ScreenText();
    ASSERT_NO_FATAL_FAILURE(LeaveAfterTheReport(session));
}

// A PGP that writes without end: the screen keeps being drawn and Ctrl-C
// still reaches it, and the message comes back.
TEST_F(PgpTerminal, EndlessOutputStaysDrawnAndCtrlCEndsIt) {
    StandIn("exec yes 'flooding the screen'");
    PtySession session(Options());
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.SendKeys("1");
    ASSERT_TRUE(session.WaitForText("flooding the screen", 10000)) << session.ScreenText();
    session.SendKeys(keys::kCtrlC);
    ASSERT_TRUE(session.WaitForText("PGP Reported error #258.", 10000)) << session.ScreenText();
    ASSERT_NO_FATAL_FAILURE(LeaveAfterTheReport(session));
}

// A PGP that ends but leaves a process writing on its terminal: the program
// goes on after a short while, and the message comes back.
TEST_F(PgpTerminal, AProcessLeftHoldingPgpsTerminalDoesNotHoldTheProgram) {
    // The writer has a session of its own and opened the terminal by its
    // name (as an agent given GPG_TTY does), so PGP's end does not hang it up.
    StandIn(
        "t=$(tty)\n"
        "setsid sh -c \"echo \\$\\$ > holder.pid; exec yes 'still writing' > $t 2>&1 "
        "< /dev/null\" &\n"
        "sleep 0.3\nexit 1");
    PtySession session(Options());
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.SendKeys("1");
    const bool reported = session.WaitForText("PGP Reported error #1.", 10000);
    // The writer is ended here whatever happened, so no test run keeps it.
    std::string pid = test::ReadFile(dir_ / "holder.pid");
    if (!pid.empty()) ::kill(std::stoi(pid), SIGKILL);
    ASSERT_TRUE(reported) << session.ScreenText();
    ASSERT_NO_FATAL_FAILURE(LeaveAfterTheReport(session));
}

TEST_F(PgpTerminal, ResizeSmallerAndBackDuringTheMenuAndTheViewer) {
    PtySession session(Options());
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.Resize(60, 20);
    ASSERT_TRUE(session.WaitForText("TOLMA needs 80 x 24; the terminal is 60 x 20."))
        << session.ScreenText();
    // A key typed meanwhile waits for the program.
    session.SendKeys("m");
    session.Pump(300);
    EXPECT_EQ(session.ScreenText().find("Append Your Public Key"), std::string::npos);
    session.Resize(80, 25);
    ASSERT_TRUE(session.WaitForText("Append Your Public Key")) << session.ScreenText();
    session.SendKeys(keys::kEsc);
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    session.SendKeys("l");
    ASSERT_TRUE(session.WaitForText("Viewing Message")) << session.ScreenText();
    session.Resize(79, 25);
    ASSERT_TRUE(session.WaitForText("the terminal is 79 x 25.")) << session.ScreenText();
    EXPECT_EQ(session.ScreenText().find("Viewing Message"), std::string::npos);
    // Larger than needed is as good as 80 x 25: drawn again at once, in the
    // middle of the terminal.
    session.Resize(100, 30);
    ASSERT_TRUE(session.WaitForText("Viewing Message")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 4, 19), std::string(10, ' ') + "Dear Bob,");
    EXPECT_EQ(session.ScreenText().find("TOLMA needs"), std::string::npos);
    session.SendKeys(keys::kEsc);
    ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
}

// A start on a small terminal first asks it to take 80 x 25 (many terminals
// do), and refuses only when it has not.
TEST_F(PgpTerminal, AStartOnASmallTerminalAsksItForTheSize) {
    for (bool honoured : {true, false}) {
        SCOPED_TRACE(honoured ? "honoured" : "not honoured");
        PtyOptions options = Options();
        options.columns = 70;
        options.rows = 20;
        PtySession session(options);
        ASSERT_TRUE(session.WaitUntil([&] {
            return session.Output().find("\x1b[8;25;80t") != std::string::npos;
        })) << session.ScreenText();
        if (honoured) {
            session.Resize(80, 25);
            ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
            session.SendKeys(keys::kEsc);
            EXPECT_EQ(session.WaitForExit().code, 0);
        } else {
            EXPECT_EQ(session.WaitForExit().code, 1);
            EXPECT_NE(session.ScreenText().find("the terminal is 70 x 20 characters"),
                      std::string::npos)
                << session.ScreenText();
        }
    }
}

class StopTest : public PgpTerminal, public ::testing::WithParamInterface<int> {};

TEST_P(StopTest, ContinueRepaintsAtOnce) {
    PtySession session(Options());
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.WaitForQuiet();
    const std::string menu = session.ScreenText();
    session.SendSignal(GetParam());
    session.Pump(200);
    // The shell writes over the screen while the program is stopped.
    session.DrawAsAnotherProgram("\x1b[H\x1b[2J$ fg\r\n");
    ASSERT_NE(session.ScreenText(), menu);
    session.SendSignal(SIGCONT);
    EXPECT_TRUE(session.WaitUntil([&] { return session.ScreenText() == menu; }, 3000))
        << session.ScreenText();
    // Raw mode is back: a key acts at once.
    session.SendKeys("m");
    ASSERT_TRUE(session.WaitForText("Append Your Public Key")) << session.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Signals, StopTest, ::testing::Values(SIGTSTP, SIGSTOP),
                         [](const auto& info) {
                             return std::string(info.param == SIGTSTP ? "Tstp" : "Stop");
                         });

// On a terminal without UTF-8 no byte 80h-9Fh is sent, whatever the
// message holds: such a terminal reads them as C1 controls (BCh's UTF-8
// form holds 9Dh, which opens an operating-system command).
TEST_F(PgpTerminal, GlyphsOnATerminalWithAndWithoutUtf8) {
    std::string message =
        "\xBC"
        "0;PWNED"
        "\xBD\r\n";
    for (int start = 0x80; start < 0x100; start += 32) {
        for (int byte = start; byte < start + 32; ++byte) message += static_cast<char>(byte);
        message += "\r\n";
    }
    test::WriteFile(dir_ / "msg.txt", message);
    for (bool utf8 : {false, true}) {
        SCOPED_TRACE(utf8 ? "UTF-8" : "C");
        PtyOptions options = Options();
        options.environment = {{"LC_ALL", utf8 ? "C.UTF-8" : "C"}};
        PtySession session(options);
        ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
        session.SendKeys("l");
        ASSERT_TRUE(session.WaitForText("Viewing Message")) << session.ScreenText();
        session.WaitForQuiet();
        bool c1 = false;
        for (char c : session.Output())
            c1 = c1 ||
                 (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0);
        if (utf8) {
            EXPECT_TRUE(c1);  // the UTF-8 form of most glyphs has them
            EXPECT_EQ(session.CellText(1, 2), "\u255D");
        } else {
            EXPECT_FALSE(c1);
            // Line drawing through DEC special graphics, the rest as ASCII.
            EXPECT_EQ(session.CellText(1, 2), "\u2518");
            EXPECT_EQ(session.Text(2, 2, 8), "0;PWNED\u2518");
            EXPECT_EQ(session.CellText(3, 3), "e");       // 82h, e acute
            EXPECT_EQ(session.CellText(5, 5), "\u2500");  // C4h
        }
        session.SendKeys(keys::kEsc);
        ASSERT_TRUE(session.WaitForText("Look At Message")) << session.ScreenText();
    }
}

}  // namespace
}  // namespace tolma::e2e
