// The edit cycle end to end on the real program: /E runs an editor stand-in
// on the message, the tagline dialog offers the one tagline of the tagline
// file, and Y appends the signature and the tagline.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// Appends one CR LF line to the file it is given, as an editor would.
constexpr const char* kEditorScript =
    "#!/bin/sh\n"
    "printf 'Typed in the editor\\r\\n' >> \"$1\"\n";

struct EditWorkspace {
    ScratchDir dir;
    std::string config = dir / "TOLMA.CFG";

    EditWorkspace() {
        WriteFile(dir / "edit.sh", kEditorScript);
        ::chmod((dir / "edit.sh").c_str(), 0755);
        WriteFile(dir / "one.tag", "Never trust a smiling cat.\r\n");
        WriteFile(dir / "my.sig", "-- \r\nA. User\r\n");
        WriteFile(dir / "msg.txt", "Hello\r\n");
        ConfigRecord record = test::QuietConfig();
        record.EditorPath = dir / "edit.sh";
        record.DefaultTagFile = dir / "one.tag";
        record.SignatureFile = dir / "my.sig";
        test::WriteConfigFile(config, record);
    }
    // The program on the message with the /E switch.
    PtyOptions EditSwitchRun() const {
        PtyOptions options;
        options.argv = {TolmaBinary(), "msg.txt", "/E", "/C" + config};
        options.workingDirectory = dir.path();
        return options;
    }
};

TEST(EditCycle, EditorTaglineAndSignatureReachTheMessage) {
    EditWorkspace work;
    PtySession session(work.EditSwitchRun());
    ASSERT_TRUE(session.WaitForText("Y - Use This Tagline")) << session.ScreenText();
    EXPECT_EQ(session.Text(1, 2, 26), "Never trust a smiling cat.");
    EXPECT_EQ(session.CellForeground(1, 2), 9);
    EXPECT_EQ(session.Text(1, 7, 28), "C - Change Tagfile - " + work.dir.path().substr(0, 7));
    session.SendKeys("y");
    // The main menu follows the switch; Esc leaves it.
    session.WaitUntil([&] {
        return !session.Running() || session.ScreenText().find("Y - Use") == std::string::npos;
    });
    session.WaitForQuiet();
    if (session.Running()) session.SendKeys(keys::kEsc);
    ExitStatus status = session.WaitForExit();
    ASSERT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(status.code, 0);
    EXPECT_EQ(ReadFile(work.dir / "msg.txt"),
              "Hello\r\n"
              "Typed in the editor\r\n"
              "-- \r\n"
              "A. User\r\n"
              "\r\n"
              "... Never trust a smiling cat.\r\n");
}

TEST(EditCycle, QuitInTheDialogKeepsOnlyTheEditorsWork) {
    EditWorkspace work;
    PtySession session(work.EditSwitchRun());
    ASSERT_TRUE(session.WaitForText("Q - Quit, No Tag or Sig")) << session.ScreenText();
    session.SendKeys("q");
    session.WaitUntil([&] {
        return !session.Running() || session.ScreenText().find("Q - Quit") == std::string::npos;
    });
    session.WaitForQuiet();
    if (session.Running()) session.SendKeys(keys::kEsc);
    ExitStatus status = session.WaitForExit();
    ASSERT_TRUE(status.exited) << session.ScreenText();
    EXPECT_EQ(ReadFile(work.dir / "msg.txt"), "Hello\r\nTyped in the editor\r\n");
}

}  // namespace
}  // namespace tolma::e2e
