// Real mail readers, Debian's mutt and neomutt, with TOLMA as their editor
// and nothing in between: a scratch home, a local mbox, a stand-in editor
// found in PATH, real GnuPG behind the PGP 2.x shim, and a sendmail that
// stores what it is given. What leaves the mail reader is checked as a
// recipient would check it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/capture.h"
#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUserId = "TOLMA Demo <demo@example.invalid>";
// The body the stand-in editor writes: UTF-8, to come out byte for byte.
constexpr const char* kBody =
    "Gr\xC3\xBC\xC3\x9F"
    "e, \xE6\x9D\xB1\xE4\xBA\xAC\n";
constexpr int kPgpMs = 30000;

bool Installed(const std::string& program) {
    int status = -1;
    Capture("command -v " + program + " >/dev/null 2>&1", &status);
    return status == 0;
}

void WriteScript(const std::string& path, const std::string& text) {
    test::WriteFile(path, "#!/bin/sh\n" + text);
    ::chmod(path.c_str(), 0755);
}

class MailReader : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (!Installed(GetParam())) GTEST_SKIP() << GetParam() << " is not installed";
        gnupg_ = dir_ / "gnupg";
        int status = -1;
        Capture("sh '" + SourceDir() + "/tools/demo_gnupg.sh' '" + gnupg_ + "' '" + kUserId + "'",
                &status);
        ASSERT_EQ(status, 0) << "the demo GnuPG home could not be made";
        for (const char* d : {"home", "bin", "tmp", "sent", "pgp2"}) fs::create_directory(dir_ / d);
        fs::create_symlink(SourceDir() + "/tools/pgp2/pgp", dir_ / "pgp2/pgp");
        // The editor TOLMA runs is a bare name, found in PATH.
        WriteScript(dir_ / "bin/fill-in", std::string("printf '") + kBody + "' >> \"$1\"\n");
        WriteScript(dir_ / "bin/fake-sendmail", "cat > '" + (dir_ / "sent") + "/mail.$$'\n");
        ConfigRecord config = test::QuietConfig();
        config.UserName = "TOLMA DEMO";
        config.PgpPath = dir_ / "pgp2/";
        config.EditorPath = "fill-in";
        config.AutoDetect = true;
        test::WriteConfigFile(dir_ / "tolma.cfg", config);
        test::WriteFile(dir_ / "home/mbox", "");
        // No wrapper: the mail reader starts TOLMA itself, on its own
        // absolute temporary path. Headers stay out of the file TOLMA signs:
        // the mail reader would change them after the signature was made.
        test::WriteFile(dir_ / "home/muttrc",
                        "set editor=\"" + TolmaBinary() + " %s /E -C" + (dir_ / "tolma.cfg") +
                            "\"\n"
                            "set edit_headers=no\n"
                            "set sendmail=\"" +
                            (dir_ / "bin/fake-sendmail") +
                            "\"\n"
                            "set tmpdir=\"" +
                            (dir_ / "tmp") +
                            "\"\n"
                            "set folder=\"" +
                            (dir_ / "home") +
                            "\"\n"
                            "set spoolfile=\"" +
                            (dir_ / "home/mbox") +
                            "\"\n"
                            "set from=\"Demo <demo@example.invalid>\"\n"
                            "set use_from=yes record=\"\" postpone=no copy=no move=no\n"
                            "set charset=\"utf-8\" send_charset=\"utf-8\"\n"
                            "set askcc=no fast_reply=yes include=yes quit=yes\n"
                            "set sleep_time=0 beep=no wait_key=no\n");
    }

    void TearDown() override {
        Capture("GNUPGHOME='" + gnupg_ + "' gpgconf --kill gpg-agent 2>/dev/null");
    }

    PtyOptions Reader(std::vector<std::string> arguments) {
        PtyOptions options;
        options.argv = {GetParam(), "-n", "-F", dir_ / "home/muttrc"};
        for (std::string& a : arguments) options.argv.push_back(std::move(a));
        options.workingDirectory = dir_ / "home";
        const char* path = std::getenv("PATH");
        options.environment = {{"HOME", dir_ / "home"},
                               {"GNUPGHOME", gnupg_},
                               {"PATH", dir_ / "bin" + ":" + (path ? path : "/usr/bin:/bin")},
                               {"LANG", "C.UTF-8"},
                               {"LC_ALL", "C.UTF-8"}};
        return options;
    }

    // The one message the fake sendmail stored; empty when none.
    std::vector<std::string> Sent() {
        std::vector<std::string> mails;
        for (const auto& entry : fs::directory_iterator(dir_ / "sent"))
            mails.push_back(test::ReadFile(entry.path()));
        return mails;
    }

    // What the mail reader handed TOLMA, as it is now.
    std::string MessageFile() {
        // While PGP runs the file is TOLMA's work file, so it may go at any
        // moment.
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(dir_ / "tmp", error)) {
            try {
                if (entry.is_regular_file(error)) return test::ReadFile(entry.path());
            } catch (const std::exception&) {
            }
        }
        return "";
    }

    // Answers the reader's confirmation of the recipient, when it asks.
    void ConfirmRecipient(PtySession& session) {
        ASSERT_TRUE(session.WaitUntil(
            [&] {
                std::string screen = session.ScreenText();
                return screen.find("To: bob@") != std::string::npos ||
                       screen.find("Key Management") != std::string::npos;
            },
            10000))
            << session.ScreenText();
        if (session.ScreenText().find("Key Management") == std::string::npos)
            session.SendKeys("\r");
    }

    // In TOLMA's main menu: sign, wait for the signature, leave.
    void SignAndLeave(PtySession& session) {
        ASSERT_TRUE(session.WaitForText("Key Management", 10000)) << session.ScreenText();
        session.SendKeys("1");
        ASSERT_TRUE(session.WaitUntil(
            [&] { return MessageFile().find("BEGIN PGP SIGNED MESSAGE") != std::string::npos; },
            kPgpMs))
            << session.ScreenText();
        ASSERT_TRUE(session.WaitForText("Key Management", kPgpMs)) << session.ScreenText();
        session.SendKeys(keys::kEsc);
    }

    // In the reader's compose screen: send, and wait for the stored mail.
    void Send(PtySession& session) {
        ASSERT_TRUE(session.WaitForText("Send", 10000)) << session.ScreenText();
        session.SendKeys("y");
        ASSERT_TRUE(session.WaitUntil([&] { return !Sent().empty(); }, 10000))
            << session.ScreenText();
    }

    std::string Gpg(const std::string& arguments, int* status) {
        return Capture("GNUPGHOME='" + gnupg_ + "' gpg --batch " + arguments + " 2>/dev/null",
                       status);
    }

    std::string Body(const std::string& mail) {
        std::size_t start = mail.find("\n\n");
        return start == std::string::npos ? "" : mail.substr(start + 2);
    }

    test::ScratchDir dir_;
    std::string gnupg_;
};

TEST_P(MailReader, ASignedMailVerifiesAndKeepsItsUtf8BodyWithoutCr) {
    PtySession session(Reader({"-s", "Hello", "bob@example.invalid"}));
    ConfirmRecipient(session);
    SignAndLeave(session);
    Send(session);
    ExitStatus end = session.WaitForExit(10000);
    EXPECT_TRUE(end.finished) << session.ScreenText();

    std::vector<std::string> mails = Sent();
    ASSERT_EQ(mails.size(), 1u);
    const std::string& mail = mails[0];
    EXPECT_EQ(mail.find('\r'), std::string::npos) << mail;
    test::WriteFile(dir_ / "body.asc", Body(mail));
    int status = -1;
    Gpg("--verify '" + (dir_ / "body.asc") + "'", &status);
    EXPECT_EQ(status, 0) << mail;
    // The signed text is the editor's bytes exactly.
    std::string text = Gpg("--decrypt '" + (dir_ / "body.asc") + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, kBody);
    EXPECT_NE(mail.find(kBody), std::string::npos) << mail;
}

TEST_P(MailReader, AReplyToAnEncryptedMailQuotesItsDecryptedText) {
    int status = -1;
    test::WriteFile(dir_ / "secret.txt", "Meet at noon.\nBring the plans.\n");
    std::string armoured =
        Gpg("--armor --trust-model always -r demo@example.invalid -o - "
            "--encrypt '" +
                (dir_ / "secret.txt") + "'",
            &status);
    ASSERT_EQ(status, 0);
    test::WriteFile(dir_ / "home/mbox",
                    "From bob@example.invalid Sun Dec 20 12:00:00 2026\n"
                    "From: Bob <bob@example.invalid>\n"
                    "To: Demo <demo@example.invalid>\n"
                    "Subject: plans\n"
                    "Date: Sun, 20 Dec 2026 12:00:00 +0000\n"
                    "Message-ID: <plans@example.invalid>\n"
                    "\n" +
                        armoured + "\n");
    PtySession session(Reader({"-f", dir_ / "home/mbox"}));
    ASSERT_TRUE(session.WaitForText("plans", 10000)) << session.ScreenText();
    session.SendKeys("r");
    // TOLMA's start-up check finds the quoted block and offers to decrypt it.
    ASSERT_TRUE(session.WaitForText("Message is encrypted, Decrypt?", 10000))
        << session.ScreenText();
    session.SendKeys("y");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return MessageFile().find(" > Meet at noon.") != std::string::npos; }, kPgpMs))
        << session.ScreenText();
    SignAndLeave(session);
    Send(session);
    ASSERT_TRUE(session.WaitForText("plans", 10000)) << session.ScreenText();
    session.SendKeys("q");
    EXPECT_TRUE(session.WaitForExit(10000).finished) << session.ScreenText();

    std::vector<std::string> mails = Sent();
    ASSERT_EQ(mails.size(), 1u);
    const std::string& mail = mails[0];
    EXPECT_EQ(mail.find('\r'), std::string::npos) << mail;
    EXPECT_EQ(mail.find("BEGIN PGP MESSAGE"), std::string::npos) << mail;
    test::WriteFile(dir_ / "body.asc", Body(mail));
    std::string text = Gpg("--decrypt '" + (dir_ / "body.asc") + "'", &status);
    EXPECT_EQ(status, 0) << mail;
    // The reader's attribution line stays in front of the decrypted text.
    EXPECT_EQ(text.rfind("On ", 0), 0u) << text;
    EXPECT_NE(
        text.find(std::string(" Bob wrote:\n > Meet at noon.\n > Bring the plans.\n") + kBody),
        std::string::npos)
        << text;
}

// The wrapper for readers that cannot pass a switch: a /N run that did not
// encrypt ends with its own status and the message is not handed on.
class MailWrapper : public MailReader {};

TEST_P(MailWrapper, SendsOnlyWhatWasEncrypted) {
    const struct {
        const char* recipient;
        bool pgpReports;  // PGP's failure report waits for Enter
        int status;
    } cases[] = {
        {"nobody@nowhere.invalid", true, 73},
        {"", false, 75},
        {"tolma demo", false, 0},
    };
    const std::string text = "Dear Bob,\nthe plans are ready.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipient);
        for (const auto& entry : fs::directory_iterator(dir_ / "sent")) fs::remove(entry.path());
        test::WriteFile(dir_ / "msg.txt", text);
        PtyOptions options = Reader({});
        options.argv = {SourceDir() + "/tools/tolma-wrap", dir_ / "msg.txt",
                        dir_ / "bin/fake-sendmail"};
        options.environment.push_back({"TOLMA", TolmaBinary()});
        options.environment.push_back({"TOLMA_SWITCH", "/N"});
        options.environment.push_back({"TOLMA_CONFIG", dir_ / "tolma.cfg"});
        PtySession session(options);
        ASSERT_TRUE(session.WaitForText("Enter Recipients Name:", 10000)) << session.ScreenText();
        session.SendKeys(std::string(c.recipient) + "\r");
        if (c.pgpReports) {
            ASSERT_TRUE(session.WaitForText("PGP Reported error", kPgpMs)) << session.ScreenText();
            session.SendKeys("\r");
        }
        ExitStatus end = session.WaitForExit(kPgpMs);
        ASSERT_TRUE(end.finished) << session.ScreenText();
        EXPECT_EQ(end.code, c.status) << session.ScreenText();
        std::vector<std::string> mails = Sent();
        if (c.status != 0) {
            EXPECT_TRUE(mails.empty());
            EXPECT_EQ(test::ReadFile(dir_ / "msg.txt"), text);
            continue;
        }
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0].rfind("-----BEGIN PGP MESSAGE-----", 0), 0u) << mails[0];
        test::WriteFile(dir_ / "sent.asc", mails[0]);
        int status = -1;
        EXPECT_EQ(Gpg("--decrypt '" + (dir_ / "sent.asc") + "'", &status), text);
        EXPECT_EQ(status, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(NoReader, MailWrapper, ::testing::Values("sh"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Debian, MailReader, ::testing::Values("mutt", "neomutt"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tolma::e2e
