// The configuration on the real program: the first-run dialog creating
// TOLMA.CFG, declining it, and the Setup screen reached from the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/config_codec.h"
#include "config/config_file.h"
#include "config/config_test_support.h"
#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

// What each first-run question shows, in order.
const char* const kQuestions[] = {
    "Enter Your Username",    "Enter The Path To PGP", "Of Your External Editor",
    "Default Signature File", "To Messages?",          "Of External File Viewer",
    "Encrypted Messages?",    "Default Tagline File",  "Your After Edit Utility",
    "Sigfiles Are Stored",    "Of Your Spell Checker",
};

// Leaves the main menu once it shows and waits for the program to end; the
// run may also end without one.
ExitStatus QuitThroughTheMenu(PtySession& session) {
    bool menu = session.WaitUntil(
        [&] {
            return session.ScreenText().find("Quit") != std::string::npos || !session.Running();
        },
        10000);
    if (menu && session.Running()) session.SendKeys(keys::kEsc);
    return session.WaitForExit();
}

std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ConfigE2e, EnterAtEveryFirstRunQuestionWritesTheDefaultRecord) {
    test::ScratchDir dir;
    std::filesystem::create_directory("cfg");
    const std::string config = dir / "cfg/TOLMA.CFG";
    PtySession session(
        {.argv = {TolmaBinary(), "/C" + config, "msg.txt"}, .workingDirectory = dir.path()});
    ASSERT_TRUE(session.WaitForText("create? (Y/n)")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 2, 37), "Config file not found, create? (Y/n) ");
    EXPECT_EQ(session.CellForeground(1, 2), 9);
    EXPECT_EQ(session.CellForeground(2, 2), 1);
    // The question says which file it will create, in full.
    const std::string line = "Config File: " + config;
    ASSERT_LE(line.size(), 79u) << "scratch path too long for the line";
    EXPECT_EQ(session.Text(1, 5, static_cast<int>(line.size())), line);
    session.SendKeys(keys::kEnter);
    for (const char* question : kQuestions) {
        ASSERT_TRUE(session.WaitForText(question)) << question << "\n" << session.ScreenText();
        session.SendKeys(keys::kEnter);
    }
    // The empty editor is reported at once.
    ASSERT_TRUE(session.WaitForText("The External Editor () You Specified Cannot be found."))
        << session.ScreenText();
    session.SendKeys(keys::kEnter);
    ExitStatus status = QuitThroughTheMenu(session);
    EXPECT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(status.code, 0);
    // The program runs from its build tree: Enter at the PGP question stored
    // the checkout's PGP 2.x shim.
    EXPECT_EQ(test::ReadFile(config),
              test::AsString(test::EnterEverywhereRecord(test::CheckoutPgpDirectory(SourceDir()))));
    EXPECT_EQ(Entries(dir / "cfg"), std::vector<std::string>{"TOLMA.CFG"});
}

TEST(ConfigE2e, DecliningTheFirstRunExitsWith3AndWritesNothing) {
    test::ScratchDir dir;
    PtySession session({.argv = {TolmaBinary(), "/C" + (dir / "TOLMA.CFG"), "msg.txt"},
                        .workingDirectory = dir.path()});
    ASSERT_TRUE(session.WaitForText("create? (Y/n)")) << session.ScreenText();
    session.SendKeys("x");  // ignored
    session.SendKeys("n");
    ExitStatus status = session.WaitForExit();
    EXPECT_TRUE(status.exited);
    EXPECT_EQ(status.code, 3);
    // Not even the message file the start made before the configuration
    // was loaded: a declined first run leaves the directory as it was.
    EXPECT_EQ(Entries(dir.path()), std::vector<std::string>{});
}

TEST(ConfigE2e, TheSetupScreenFromTheMainMenuSavesOnEsc) {
    test::ScratchDir dir;
    const std::string config = dir / "TOLMA.CFG";
    ConfigRecord record = test::QuietConfig();
    record.AutoDetect = true;
    test::WriteConfigFile(config, record);
    PtySession session(
        {.argv = {TolmaBinary(), "/C" + config, "msg.txt"}, .workingDirectory = dir.path()});
    ASSERT_TRUE(session.WaitForText("Quit")) << session.ScreenText();
    session.SendKeys("s");
    ASSERT_TRUE(session.WaitForText("Setup Options (ESC Quits):")) << session.ScreenText();
    // Menu window (2, 9, 78, 22): item 7 on window row 8 from window column 5.
    EXPECT_EQ(session.Text(6, 16, 39), "7 - Auto-Detect Encrypted Messages? YES");
    EXPECT_EQ(session.CellForeground(6, 16), 15);
    EXPECT_EQ(session.CellForeground(42, 16), 7);
    session.SendKeys("7");
    ASSERT_TRUE(session.WaitForText("Messages? NO ")) << session.ScreenText();
    session.SendKeys(keys::kEsc);
    // Back in the menu once the Setup screen is gone.
    ASSERT_TRUE(session.WaitUntil([&] {
        return session.ScreenText().find("Setup Options") == std::string::npos;
    })) << session.ScreenText();
    ExitStatus status = QuitThroughTheMenu(session);
    EXPECT_EQ(status.code, 0) << session.ScreenText();
    std::string saved = test::ReadFile(config);
    ASSERT_EQ(saved.size(), 726u);
    EXPECT_EQ(saved[405], 0);
    record.AutoDetect = false;
    EXPECT_EQ(saved, test::AsString(EncodeConfigRecord(record)));
}

}  // namespace
}  // namespace tolma::e2e
