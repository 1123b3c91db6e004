// The terminal backend itself on a pseudo-terminal, driven by a small probe
// program: child runs in the terminal's normal mode with the cursor read
// back and the screen redrawn after them, start failures, signal ends, and
// keys as a terminal sends them.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "e2e/harness.h"
#include "support/scratch_dir.h"

namespace tolma::e2e {
namespace {

std::map<std::string, std::string> ReadResults(const std::string& path) {
    std::map<std::string, std::string> results;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::size_t at = line.find('=');
        results[line.substr(0, at)] = at == std::string::npos ? "" : line.substr(at + 1);
    }
    return results;
}

TEST(TerminalBackend, ChildRunsKeysAndTheWayOut) {
    test::ScratchDir dir;
    std::string resultsPath = dir / "results.txt";
    PtySession session({.argv = {TOLMA_E2E_PROBE, resultsPath}, .workingDirectory = dir.path()});
    ASSERT_TRUE(session.WaitForText("READY")) << session.ScreenText();
    auto results = ReadResults(resultsPath);

    // The child ran in the terminal's normal mode on the user's screen (the
    // program's own is the alternate one), printed where the user's cursor
    // was; the cursor was read back from the terminal after it.
    std::ifstream childSettings(resultsPath + ".child");
    std::string childTermios;
    std::getline(childSettings, childTermios);
    EXPECT_EQ(childTermios, results["before"]);
    EXPECT_EQ(results["run1"], "started:1 status:3 error:0 cursor:6,1");
    // The program's screen is drawn anew after the child: what it printed
    // is not on it, and the next write lands where the child left the cursor.
    EXPECT_EQ(session.Text(1, 1, 6), "ProbeX");
    EXPECT_EQ(session.CellForeground(6, 1), 12);
    EXPECT_EQ(session.CellForeground(1, 1), 14);

    // The user's screen keeps its cursor after CHILD for the later runs.
    EXPECT_EQ(results["run2"], "started:0 status:0 error:2 cursor:6,1");
    EXPECT_EQ(results["run3"], "started:0 status:0 error:5 cursor:6,1");
    EXPECT_EQ(results["run4"], "started:1 status:265 error:0 cursor:6,1");
    // A bell written to the screen rings the terminal's bell. It follows
    // READY on the screen and may reach the terminal in a later read.
    session.WaitUntil([&] { return session.Bells() > 0; }, 2000);
    EXPECT_EQ(session.Bells(), 1);

    // Keys as a terminal sends them; a lone Esc is settled by its timeout.
    session.SendKeys(keys::kUp);
    session.Pump(100);
    session.SendKeys(keys::kEsc);
    session.Pump(150);
    session.SendKeys(std::string(keys::kAltA) + "\xc3\xa9" + std::string(keys::kCtrlC) +
                     "\x1b[15~" + std::string(keys::kPgDn) + "q");
    ASSERT_TRUE(session.WaitForText("DONE")) << session.ScreenText();
    ExitStatus status = session.WaitForExit();
    ASSERT_TRUE(status.finished);
    EXPECT_EQ(status.code, 0);
    // The closing line stays on the user's screen, after the child's text.
    EXPECT_EQ(session.Text(1, 1, 9), "CHILDDONE");
    results = ReadResults(resultsPath);
    EXPECT_EQ(results["keys"], "0 72 27 0 30 130 -1 0 81 113 ");
    EXPECT_EQ(results["pressed"], "0");
    EXPECT_EQ(results["ticks"], "1");
    EXPECT_TRUE(SameTermios(session.InitialTermios(), session.CurrentTermios()))
        << TermiosDifference(session.InitialTermios(), session.CurrentTermios());
    EXPECT_TRUE(session.CursorVisible());
}

// A terminal that never answers the cursor query costs one short wait, after
// the first child only: the model keeps its own cursor, the screen is drawn
// anew, and the terminal is not asked again.
TEST(TerminalBackend, ATerminalThatNeverAnswersIsAskedOnce) {
    test::ScratchDir dir;
    std::string resultsPath = dir / "results.txt";
    PtySession session({.argv = {TOLMA_E2E_PROBE, resultsPath},
                        .workingDirectory = dir.path(),
                        .answersQueries = false});
    ASSERT_TRUE(session.WaitForText("READY")) << session.ScreenText();
    auto results = ReadResults(resultsPath);
    EXPECT_EQ(results["run1"], "started:1 status:3 error:0 cursor:5,10");
    EXPECT_EQ(results["run4"], "started:1 status:265 error:0 cursor:6,10");
    EXPECT_EQ(session.Text(1, 1, 5), "Probe");
    EXPECT_EQ(session.Text(5, 10, 2), "X ");

    std::size_t queries = 0;
    for (std::size_t at = 0; (at = session.Output().find("\x1b[6n", at)) != std::string::npos; ++at)
        ++queries;
    EXPECT_EQ(queries, 1u);

    session.SendKeys("q");
    ASSERT_TRUE(session.WaitForText("DONE")) << session.ScreenText();
    ExitStatus status = session.WaitForExit();
    ASSERT_TRUE(status.finished);
    EXPECT_EQ(status.code, 0);
    EXPECT_TRUE(SameTermios(session.InitialTermios(), session.CurrentTermios()))
        << TermiosDifference(session.InitialTermios(), session.CurrentTermios());
}

}  // namespace
}  // namespace tolma::e2e
