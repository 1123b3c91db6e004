// The README's run command end to end: tools/demo.sh on a pseudo-terminal
// prepares its workspace (throwaway GnuPG home, TOLMA.CFG, sample message)
// and starts the built tolma, whose main menu signs, encrypts and decrypts
// the sample message with real GnuPG.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "config/config_codec.h"
#include "config/config_file.h"
#include "e2e/capture.h"
#include "e2e/harness.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

// The file's bytes, or nothing while it is away (PGP runs on the work file).
std::string ReadIfThere(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool Contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

class DemoWorkspace : public ::testing::Test {
  protected:
    void SetUp() override {
        // The script builds what is missing itself; inside a test run that
        // would be a build within the build, so the tool must be there.
        if (!std::filesystem::exists(BuildDir() + "/tools/make_config/tolma-make-config"))
            GTEST_SKIP() << "tolma-make-config is not part of this build";
        work_ = dir_ / "demo";
    }

    void TearDown() override {
        if (!work_.empty())
            Capture("GNUPGHOME='" + work_ + "/gnupg' gpgconf --kill gpg-agent 2>/dev/null");
    }

    // The README's command, run as a user runs it from a terminal.
    PtyOptions DemoCommand() {
        PtyOptions options;
        options.argv = {"bash", SourceDir() + "/tools/demo.sh", work_};
        options.environment = {{"TOLMA_BUILD_DIR", BuildDir()}};
        return options;
    }

    std::string Message() { return ReadIfThere(work_ + "/MESSAGE.TXT"); }

    // Waits until the message holds `part` and the menu is back.
    bool WaitForMessage(PtySession& session, std::string_view part) {
        return session.WaitUntil(
            [&] {
                return Contains(Message(), part) && Contains(session.ScreenText(), "Selection:");
            },
            30000);
    }

    // Esc leaves the menu; the demo script then says where the message is.
    void Leave(PtySession& session, bool throughTheScript = true) {
        session.WaitForQuiet();
        session.SendKeys(keys::kEsc);
        ExitStatus end = session.WaitForExit(15000);
        ASSERT_TRUE(end.finished) << session.ScreenText();
        EXPECT_EQ(end.code, 0) << session.ScreenText();
        if (throughTheScript) {
            EXPECT_TRUE(Contains(session.ScreenText(), "demo: the message is"))
                << session.ScreenText();
        }
    }

    test::ScratchDir dir_;
    std::string work_;
};

TEST_F(DemoWorkspace, MainMenuOnTheSampleMessageAndOneSignsIt) {
    PtySession session(DemoCommand());
    ASSERT_TRUE(session.WaitForText("Selection:", 60000)) << session.ScreenText();
    session.WaitForQuiet();
    // The frame, the banner's version line and the menu as a user sees them.
    EXPECT_EQ(session.CellText(1, 2), "\u2588");
    EXPECT_EQ(session.CellForeground(1, 2), 1);
    EXPECT_EQ(session.Text(4, 23, 11), "TOLMA v1.20");
    EXPECT_EQ(session.Text(27, 10, 18), "( 1 ) Sign Message");
    EXPECT_EQ(session.CellForeground(27, 10), 7);
    EXPECT_EQ(session.CellForeground(29, 10), 9);
    EXPECT_EQ(session.CellForeground(33, 10), 15);
    EXPECT_EQ(session.Text(27, 22, 10), "Selection:");

    session.SendKeys("1");
    ASSERT_TRUE(WaitForMessage(session, "-----BEGIN PGP SIGNED MESSAGE-----"))
        << session.ScreenText() << Message();
    Leave(session);

    int status = -1;
    Capture("GNUPGHOME='" + work_ + "/gnupg' gpg --batch --verify '" + work_ +
                "/MESSAGE.TXT' 2>/dev/null",
            &status);
    EXPECT_EQ(status, 0) << Message();
    // The configuration asks for both kludge lines.
    EXPECT_EQ(Message().rfind("\x01TAG: TOLMA v1.20\r\n", 0), 0u) << Message();
    EXPECT_TRUE(Contains(Message(), "-!- TOLMA v1.20 ")) << Message();
}

TEST_F(DemoWorkspace, EncryptToTheDemoKeyAndDecryptBack) {
    PtySession session(DemoCommand());
    ASSERT_TRUE(session.WaitForText("Selection:", 60000)) << session.ScreenText();
    session.SendKeys("2");
    ASSERT_TRUE(session.WaitForText("Enter Recipients Name:")) << session.ScreenText();
    EXPECT_EQ(session.Text(27, 22, 22), "Enter Recipients Name:");
    session.SendKeys("TOLMA Demo\r");
    ASSERT_TRUE(WaitForMessage(session, "-----BEGIN PGP MESSAGE-----"))
        << session.ScreenText() << Message();
    EXPECT_FALSE(Contains(Message(), "sample message"));

    session.WaitForQuiet();
    session.SendKeys("d");
    // Decrypted text comes back quoted.
    ASSERT_TRUE(WaitForMessage(session, " > This is a sample message for trying TOLMA."))
        << session.ScreenText() << Message();
    Leave(session);
    EXPECT_FALSE(Contains(Message(), "-----BEGIN PGP MESSAGE-----"));
}

// The workspace's configuration names every file by its absolute path, so
// the program started from another directory finds them all: no start-up
// report, straight to the main menu.
TEST_F(DemoWorkspace, ConfigurationPathsAreAbsoluteAndWorkFromAnotherDirectory) {
    int status = -1;
    std::string prepared = Capture("TOLMA_BUILD_DIR='" + BuildDir() + "' bash '" + SourceDir() +
                                       "/tools/demo.sh' --prepare '" + work_ + "' 2>&1",
                                   &status);
    ASSERT_EQ(status, 0) << prepared;
    std::ifstream in(work_ + "/TOLMA.CFG", std::ios::binary);
    std::array<std::uint8_t, kConfigRecordSize> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(bytes.size()));
    const ConfigRecord config = DecodeConfigRecord(bytes);
    for (const std::string& path :
         {config.PgpPath.str(), config.EditorPath.str(), config.SignatureFile.str(),
          config.DefaultTagFile.str(), config.TagPath.str()}) {
        EXPECT_EQ(path.rfind('/', 0), 0u) << path;
    }
    EXPECT_EQ(config.SignatureFile.str(), work_ + "/DEMO.SIG");
    EXPECT_EQ(config.DefaultTagFile.str(), work_ + "/DEMO.TAG");

    PtySession session({.argv = {TolmaBinary(), "demo/MESSAGE.TXT", "/C" + work_ + "/TOLMA.CFG"},
                        .workingDirectory = dir_.path(),
                        .environment = {{"GNUPGHOME", work_ + "/gnupg"}}});
    ASSERT_TRUE(session.WaitForText("Selection:", 15000)) << session.ScreenText();
    Leave(session, false);
}

// The workspace is prepared once: a setting changed since (as Setup would
// change it) and the message as the last run left it are there again at the
// next start.
TEST_F(DemoWorkspace, RunningItAgainKeepsTheSettingsAndTheMessage) {
    const std::string prepare = "TOLMA_BUILD_DIR='" + BuildDir() + "' bash '" + SourceDir() +
                                "/tools/demo.sh' --prepare '" + work_ + "' 2>&1";
    int status = -1;
    std::string first = Capture(prepare, &status);
    ASSERT_EQ(status, 0) << first;
    EXPECT_TRUE(Contains(Message(), "on a signed one")) << Message();

    std::ifstream in(work_ + "/TOLMA.CFG", std::ios::binary);
    std::array<std::uint8_t, kConfigRecordSize> bytes{};
    in.read(reinterpret_cast<char*>(bytes.data()), bytes.size());
    ASSERT_EQ(in.gcount(), static_cast<std::streamsize>(bytes.size()));
    ConfigRecord changed = DecodeConfigRecord(bytes);
    ASSERT_EQ(changed.KludgeLine.str(), "BOTH");
    changed.KludgeLine = "NONE";
    const auto changedBytes = EncodeConfigRecord(changed);
    const std::string changedRecord(changedBytes.begin(), changedBytes.end());
    test::WriteFile(work_ + "/TOLMA.CFG", changedRecord);
    test::WriteFile(work_ + "/MESSAGE.TXT", "Edited since.\r\n");

    std::string second = Capture(prepare, &status);
    ASSERT_EQ(status, 0) << second;
    EXPECT_EQ(test::ReadFile(work_ + "/TOLMA.CFG"), changedRecord);
    EXPECT_EQ(Message(), "Edited since.\r\n");
}

// On a machine that lacks packages the demo installs them with apt-get
// before it builds: here the package database says gnupg and pgpgpg are
// missing, and stand-ins for apt-get and sudo record what they were asked.
TEST_F(DemoWorkspace, PackagesItLacksAreInstalledWithAptGet) {
    const std::string bin = dir_ / "fakebin";
    const std::string log = dir_ / "apt.log";
    std::filesystem::create_directory(bin);
    auto script = [&](const std::string& name, const std::string& body) {
        test::WriteFile(bin + "/" + name, "#!/bin/sh\n" + body);
        std::filesystem::permissions(bin + "/" + name, std::filesystem::perms::owner_all);
    };
    script("dpkg-query",
           "for package do :; done\n"
           "case $package in gnupg|pgpgpg) exit 1 ;; esac\n"
           "printf 'install ok installed'\n");
    script("apt-get", "echo \"$*\" >>'" + log + "'\n");
    script("sudo", "exec \"$@\"\n");
    int status = -1;
    std::string out =
        Capture("PATH='" + bin + "':\"$PATH\" TOLMA_BUILD_DIR='" + BuildDir() + "' bash '" +
                    SourceDir() + "/tools/demo.sh' --prepare '" + work_ + "' 2>&1",
                &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_TRUE(Contains(out, "demo: installing gnupg pgpgpg ...")) << out;
    EXPECT_EQ(ReadIfThere(log), "update -qq\ninstall -y -qq gnupg pgpgpg\n");
}

}  // namespace
}  // namespace tolma::e2e
