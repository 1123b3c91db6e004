// How the real program names itself and answers a request for help: the
// usage screen says the name it was started by, and "-h" alone is "--help".
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "support/scratch_dir.h"

namespace tolma::e2e {
namespace {

std::string Row(const PtySession& session, int row) {
    std::string text = session.RowText(row);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

TEST(HelpE2e, TheUsageScreenNamesTheProgramAsItWasStarted) {
    const struct {
        std::string program;
        const char* link;
    } cases[] = {{TolmaBinary(), "mail-pgp"}, {Tolma32Binary(), "pgp-w32"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        test::ScratchDir dir;
        std::filesystem::create_symlink(c.program, c.link);
        PtySession session({.argv = {dir / c.link}, .workingDirectory = dir.path()});
        ASSERT_TRUE(session.WaitForText("As Config File")) << session.ScreenText();
        EXPECT_EQ(Row(session, 2),
                  "Usage: " + std::string(c.link) + " <name of message file> [switch]");
        EXPECT_EQ(session.CellForeground(8, 2), 4);
        ExitStatus status = session.WaitForExit(5000);
        ASSERT_TRUE(status.finished);
        EXPECT_EQ(status.code, 1);
    }
}

TEST(HelpE2e, DashHAloneIsTheHelpOnStandardOutput) {
    test::ScratchDir dir;
    std::string help[2];
    const char* words[] = {"-h", "--help"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(words[i]);
        PtySession session({.argv = {TolmaBinary(), words[i]}, .workingDirectory = dir.path()});
        ExitStatus status = session.WaitForExit(5000);
        ASSERT_TRUE(status.finished);
        EXPECT_TRUE(status.exited);
        EXPECT_EQ(status.code, 0);
        help[i] = session.Output();
        // Plain text: nothing of the full screen is drawn, no file is made.
        EXPECT_EQ(help[i].find('\x1b'), std::string::npos) << help[i];
        EXPECT_EQ(help[i].rfind("Usage: tolma MESSAGE-FILE [SWITCH]\r\n", 0), 0u) << help[i];
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    }
    EXPECT_EQ(help[0], help[1]);
    EXPECT_NE(help[0].find("  -h, --help  show this text and exit"), std::string::npos);
}

}  // namespace
}  // namespace tolma::e2e
