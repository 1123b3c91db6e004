// Real mail readers, Debian's mutt and neomutt, with TOLMA as their editor
// and nothing in between: a scratch home, a local mbox, a stand-in editor
// found in PATH, real GnuPG behind the PGP 2.x shim, and a sendmail that
// stores what it is given. What leaves the mail reader is checked as a
// recipient would check it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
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
constexpr const char* kBob = "Bob Example <bob@example.invalid>";
constexpr const char* kDave = "Dave Example <dave@example.invalid>";
constexpr const char* kCarol = "Carol Example <carol@example.invalid>";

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
        // The people mail goes to, each with a key pair in the same home so
        // that gpg can show who may decrypt; Carol also in a home of her own.
        for (const char* person : {kBob, kDave, kCarol}) {
            Capture(
                "sh '" + SourceDir() + "/tools/demo_gnupg.sh' '" + gnupg_ + "' '" + person + "'",
                &status);
            ASSERT_EQ(status, 0) << person;
        }
        carolHome_ = dir_ / "carol";
        fs::create_directory(carolHome_);
        fs::permissions(carolHome_, fs::perms::owner_all);
        Capture("GNUPGHOME='" + gnupg_ +
                    "' gpg --batch --pinentry-mode loopback --passphrase '' "
                    "--export-secret-keys carol@example.invalid | "
                    "GNUPGHOME='" +
                    carolHome_ + "' gpg --batch --import 2>/dev/null",
                &status);
        ASSERT_EQ(status, 0) << "Carol's home could not be made";
        for (const char* d : {"home", "bin", "tmp", "sent", "pgp2"}) fs::create_directory(dir_ / d);
        fs::create_symlink(SourceDir() + "/tools/pgp2/pgp", dir_ / "pgp2/pgp");
        // The editor TOLMA runs is a bare name, found in PATH.
        WriteScript(dir_ / "bin/fill-in", std::string("printf '") + kBody + "' >> \"$1\"\n");
        WriteScript(dir_ / "bin/fake-sendmail", "cat > '" + (dir_ / "sent") + "/mail.$$'\n");
        WriteConfig("TOLMA DEMO");
        test::WriteFile(dir_ / "home/mbox", "");
        // No wrapper: the mail reader starts TOLMA itself, on its own
        // absolute temporary path. Headers stay out of the file TOLMA signs:
        // the mail reader would change them after the signature was made.
        test::WriteFile(dir_ / "home/muttrc",
                        "set editor=\"" + TolmaBinary() + " %s /E -C" + (dir_ / "tolma.cfg") +
                            "\"\n"
                            "set edit_headers=" +
                            std::string(EditHeaders()) +
                            "\n"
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
        Capture("GNUPGHOME='" + carolHome_ + "' gpgconf --kill gpg-agent 2>/dev/null");
    }

    virtual const char* EditHeaders() const { return "no"; }

    void WriteConfig(const char* userName) {
        ConfigRecord config = test::QuietConfig();
        config.UserName = userName;
        config.PgpPath = dir_ / "pgp2/";
        config.EditorPath = "fill-in";
        config.AutoDetect = true;
        test::WriteConfigFile(dir_ / "tolma.cfg", config);
    }

    // The key IDs a message was encrypted to, as gpg lists its packets.
    std::string EncryptedTo(const std::string& file) {
        int status = -1;
        std::string packets = Gpg("--list-packets '" + file + "'", &status);
        std::string ids;
        for (std::size_t at = packets.find(":pubkey enc packet:"); at != std::string::npos;
             at = packets.find(":pubkey enc packet:", at + 1)) {
            std::size_t id = packets.find("keyid ", at);
            ids += packets.substr(id + 6, 16) + " ";
        }
        return ids;
    }

    // The encryption subkey ID of a person's key.
    std::string SubkeyOf(const std::string& email) {
        int status = -1;
        std::string listing = Gpg("--with-colons --list-keys '" + email + "'", &status);
        std::size_t sub = listing.find("\nsub:");
        if (sub == std::string::npos) return "?";
        std::size_t field = sub + 1;
        for (int i = 0; i < 4; ++i) field = listing.find(':', field) + 1;
        return listing.substr(field, 16);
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

    // What the mail reader handed TOLMA, as it is now: the reader's
    // temporary files together (with edit_headers it keeps a second one).
    std::string MessageFile() {
        // While PGP runs the file is TOLMA's work file, so it may go at any
        // moment.
        std::error_code error;
        std::string text;
        for (const auto& entry : fs::directory_iterator(dir_ / "tmp", error)) {
            try {
                if (entry.is_regular_file(error)) text += test::ReadFile(entry.path());
            } catch (const std::exception&) {
            }
        }
        return text;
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

    // After the recipients were confirmed: wait for the encrypted message
    // and TOLMA's menu again, leave.
    void LeaveWhenEncrypted(PtySession& session) {
        ASSERT_TRUE(session.WaitUntil(
            [&] { return MessageFile().find("BEGIN PGP MESSAGE") != std::string::npos; }, kPgpMs))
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

    // A file that may go at any moment (the message while PGP runs).
    std::string FileIfThere(const std::string& path) {
        try {
            return test::ReadFile(path);
        } catch (const std::exception&) {
            return "";
        }
    }

    std::string Body(const std::string& mail) {
        std::size_t start = mail.find("\n\n");
        return start == std::string::npos ? "" : mail.substr(start + 2);
    }

    test::ScratchDir dir_;
    std::string gnupg_, carolHome_;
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

// mutt's edit_headers: the file TOLMA gets begins with the mail's headers,
// which stay out of PGP and come back as they were.
class MailWithHeaders : public MailReader {
  protected:
    const char* EditHeaders() const override { return "yes"; }
};

TEST_P(MailWithHeaders, ASignedMailKeepsItsHeadersAndVerifies) {
    PtySession session(Reader({"-s", "Hello", "bob@example.invalid"}));
    ConfirmRecipient(session);
    SignAndLeave(session);
    Send(session);
    EXPECT_TRUE(session.WaitForExit(10000).finished) << session.ScreenText();

    std::vector<std::string> mails = Sent();
    ASSERT_EQ(mails.size(), 1u);
    const std::string& mail = mails[0];
    for (const char* header :
         {"From: Demo <demo@example.invalid>", "To: bob@example.invalid", "Subject: Hello"})
        EXPECT_NE(mail.find(std::string("\n") + header), std::string::npos) << header << mail;
    const std::string body = Body(mail);
    EXPECT_EQ(body.rfind("-----BEGIN PGP SIGNED MESSAGE-----", 0), 0u) << mail;
    EXPECT_EQ(body.find("Subject:"), std::string::npos) << mail;
    test::WriteFile(dir_ / "body.asc", body);
    int status = -1;
    Gpg("--verify '" + (dir_ / "body.asc") + "'", &status);
    EXPECT_EQ(status, 0) << mail;
    EXPECT_EQ(Gpg("--decrypt '" + (dir_ / "body.asc") + "'", &status), kBody);
}

TEST_P(MailWithHeaders, AnEncryptedMailGoesToToAndCcAndHidesBcc) {
    PtySession session(Reader({"-s", "Plans", "-c", "dave@example.invalid", "-b",
                               "carol@example.invalid", "bob@example.invalid"}));
    ConfirmRecipient(session);
    ASSERT_TRUE(session.WaitForText("Key Management", 10000)) << session.ScreenText();
    session.SendKeys("2");
    // The field starts with the To and Cc addresses; Bcc is shown apart.
    ASSERT_TRUE(session.WaitForText("Hidden recipients (Bcc): carol@example.invalid", 10000))
        << session.ScreenText();
    session.SendKeys("\r");
    ASSERT_NO_FATAL_FAILURE(LeaveWhenEncrypted(session));
    Send(session);
    EXPECT_TRUE(session.WaitForExit(10000).finished) << session.ScreenText();

    std::vector<std::string> mails = Sent();
    ASSERT_EQ(mails.size(), 1u);
    const std::string& mail = mails[0];
    EXPECT_NE(mail.find("\nSubject: Plans"), std::string::npos) << mail;
    test::WriteFile(dir_ / "body.asc", Body(mail));
    const std::string to = EncryptedTo(dir_ / "body.asc");
    EXPECT_NE(to.find(SubkeyOf("bob@example.invalid")), std::string::npos) << to;
    EXPECT_NE(to.find(SubkeyOf("dave@example.invalid")), std::string::npos) << to;
    // Carol's key ID is nowhere in the message: a hidden recipient's is 0.
    EXPECT_EQ(to.find(SubkeyOf("carol@example.invalid")), std::string::npos) << to;
    EXPECT_NE(to.find("0000000000000000"), std::string::npos) << to;
    int status = -1;
    std::string text = Gpg("--decrypt '" + (dir_ / "body.asc") + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, kBody);
    // Carol, with her key alone, still reads it.
    text = Capture("GNUPGHOME='" + carolHome_ + "' gpg --batch --decrypt '" + (dir_ / "body.asc") +
                       "' 2>/dev/null",
                   &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(text, kBody);
}

TEST_P(MailWithHeaders, EncryptAndSignSignsAsTheConfiguredUser) {
    // Four secret keys in the home: GnuPG's default is another one.
    WriteConfig("Dave Example");
    PtySession session(Reader({"-s", "Signed", "bob@example.invalid"}));
    ConfirmRecipient(session);
    ASSERT_TRUE(session.WaitForText("Key Management", 10000)) << session.ScreenText();
    session.SendKeys("3");
    ASSERT_TRUE(session.WaitForText("Enter Recipients Name:", 10000)) << session.ScreenText();
    session.SendKeys("\r");
    ASSERT_NO_FATAL_FAILURE(LeaveWhenEncrypted(session));
    Send(session);
    EXPECT_TRUE(session.WaitForExit(10000).finished) << session.ScreenText();
    std::vector<std::string> mails = Sent();
    ASSERT_EQ(mails.size(), 1u);
    test::WriteFile(dir_ / "body.asc", Body(mails[0]));
    int status = -1;
    std::string verdict = Capture("GNUPGHOME='" + gnupg_ + "' gpg --batch --decrypt '" +
                                      (dir_ / "body.asc") + "' 2>&1 >/dev/null",
                                  &status);
    EXPECT_EQ(status, 0) << verdict;
    EXPECT_NE(verdict.find("Good signature from \"Dave Example"), std::string::npos) << verdict;
}

INSTANTIATE_TEST_SUITE_P(Debian, MailWithHeaders, ::testing::Values("mutt", "neomutt"),
                         [](const auto& info) { return std::string(info.param); });

// The wrapper for readers that cannot pass a switch: a /N run that did not
// encrypt ends with its own status and the message is not handed on.
class MailWrapper : public MailReader {};

TEST_P(MailWrapper, SendsOnlyWhatWasEncrypted) {
    // Clears the recipient field (its text scrolls, so End first).
    const std::string clear = std::string(keys::kEnd) + std::string(60, '\x7f');
    const struct {
        const char* name;
        std::string keys;   // typed at the recipient prompt
        const char* shown;  // what the prompt then says (nullptr: nothing)
        std::string after;  // typed after that
        int status;
        std::vector<const char*> readers;  // whose keys the sent mail is for
    } cases[] = {
        // A name with no key is found out before PGP runs; emptied, the
        // prompt cancels.
        {"no key",
         "nobody@nowhere.invalid\r",
         "No key matches \"nobody@nowhere.invalid\"",
         clear + "\r",
         75,
         {}},
        // One that matches several keys opens the picker on them; left with
        // Esc, the name comes back for correction.
        {"several keys", "example\r", "of 4 keys", std::string(keys::kEsc), 75, {}},
        {"empty", "\r", nullptr, "", 75, {}},
        {"one key", "tolma demo\r", nullptr, "", 0, {"demo@example.invalid"}},
        // F2 opens the keyring; Space marks Bob and Dave, Enter fills them in.
        {"picked",
         std::string(keys::kF2),
         "Public keyring",
         std::string(keys::kDown) + " " + std::string(keys::kDown) + " \r\r",
         0,
         {"bob@example.invalid", "dave@example.invalid"}},
    };
    const std::string text = "Dear Bob,\nthe plans are ready.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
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
        session.SendKeys(c.keys);
        if (c.shown) {
            ASSERT_TRUE(session.WaitForText(c.shown, kPgpMs)) << session.ScreenText();
        }
        session.SendKeys(c.after);
        if (c.name == std::string("several keys")) {
            ASSERT_TRUE(session.WaitForText("matches 4 keys", kPgpMs)) << session.ScreenText();
            session.SendKeys(clear + "\r");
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
        const std::string to = EncryptedTo(dir_ / "sent.asc");
        for (const char* reader : c.readers)
            EXPECT_NE(to.find(SubkeyOf(reader)), std::string::npos) << reader << " " << to;
        EXPECT_EQ(to.size(), 17 * c.readers.size()) << to;
        int status = -1;
        EXPECT_EQ(Gpg("--decrypt '" + (dir_ / "sent.asc") + "'", &status), text);
        EXPECT_EQ(status, 0);
    }
}

// --require after an /E run: the editor, then the menu; only a message
// that now holds the block asked for is handed on. A skipped or failed
// operation, or a signature where encryption was asked for, never goes out.
TEST_P(MailWrapper, RequireHandsOnOnlyWhatWasSignedOrEncrypted) {
    const std::string text = "Dear Bob,\n";
    const struct {
        const char* name;
        const char* require;
        const char* userName;
        std::function<void(PtySession&)> inTheMenu;
        int status;
    } cases[] = {
        {"signed", "signed", "TOLMA DEMO",
         [&](PtySession& s) {
             s.SendKeys("1");
             ASSERT_TRUE(s.WaitUntil(
                 [&] {
                     return FileIfThere(dir_ / "msg.txt").find("BEGIN PGP SIGNED") !=
                            std::string::npos;
                 },
                 kPgpMs));
         },
         0},
        {"skipped", "signed", "TOLMA DEMO", [](PtySession&) {}, 79},
        {"failed", "signed", "NOBODY WITHOUT A KEY",
         [](PtySession& s) {
             s.SendKeys("1");
             ASSERT_TRUE(s.WaitForText("PGP Reported error #", kPgpMs)) << s.ScreenText();
             s.SendKeys("\r");
         },
         79},
        {"signed where encryption was asked for", "encrypted", "TOLMA DEMO",
         [&](PtySession& s) {
             s.SendKeys("1");
             ASSERT_TRUE(s.WaitUntil(
                 [&] {
                     return FileIfThere(dir_ / "msg.txt").find("BEGIN PGP SIGNED") !=
                            std::string::npos;
                 },
                 kPgpMs));
         },
         79},
        {"encrypted", "encrypted", "TOLMA DEMO",
         [&](PtySession& s) {
             s.SendKeys("2");
             ASSERT_TRUE(s.WaitForText("Enter Recipients Name:", 10000)) << s.ScreenText();
             // The first key of the keyring, whose listing line the menu's
             // rows once swallowed.
             s.SendKeys("tolma demo\r");
             ASSERT_TRUE(s.WaitUntil(
                 [&] {
                     return FileIfThere(dir_ / "msg.txt").find("BEGIN PGP MESSAGE") !=
                            std::string::npos;
                 },
                 kPgpMs))
                 << s.ScreenText();
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir_ / "sent")) fs::remove(entry.path());
        test::WriteFile(dir_ / "msg.txt", text);
        WriteConfig(c.userName);
        PtyOptions options = Reader({});
        options.argv = {SourceDir() + "/tools/tolma-wrap", std::string("--require=") + c.require,
                        dir_ / "msg.txt", dir_ / "bin/fake-sendmail"};
        options.environment.push_back({"TOLMA", TolmaBinary()});
        options.environment.push_back({"TOLMA_CONFIG", dir_ / "tolma.cfg"});
        PtySession session(options);
        ASSERT_TRUE(session.WaitForText("Key Management", 10000)) << session.ScreenText();
        c.inTheMenu(session);
        ASSERT_TRUE(session.WaitForText("Key Management", kPgpMs)) << session.ScreenText();
        session.SendKeys(keys::kEsc);
        ExitStatus end = session.WaitForExit(kPgpMs);
        ASSERT_TRUE(end.finished) << session.ScreenText();
        EXPECT_EQ(end.code, c.status) << session.ScreenText();
        // The editor ran first: the message holds its text.
        const std::string message = test::ReadFile(dir_ / "msg.txt");
        std::vector<std::string> mails = Sent();
        if (c.status != 0) {
            EXPECT_TRUE(mails.empty());
            continue;
        }
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0], message);
        test::WriteFile(dir_ / "sent.asc", mails[0]);
        int status = -1;
        EXPECT_EQ(Gpg("--decrypt '" + (dir_ / "sent.asc") + "'", &status), text + kBody);
        EXPECT_EQ(status, 0);
    }
}

// "-" checks a mail on its way to sendmail, as a mail reader's sendmail:
// only a signed one is handed on, byte for byte.
TEST_P(MailWrapper, AMailOnStandardInputIsHandedOnOnlyWhenSigned) {
    const std::string signedMail =
        "From: Demo <demo@example.invalid>\nSubject: Hi\n\n"
        "-----BEGIN PGP SIGNED MESSAGE-----\nHash: SHA256\n\nhi\n";
    const struct {
        const char* name;
        std::string mail, require;
        int status;
    } cases[] = {
        {"signed", signedMail, "--require=signed", 0},
        {"plain", "From: Demo <demo@example.invalid>\n\nhi\n", "--require=signed", 79},
        {"a quoted signature is no signature",
         "Subject: Re\n\n> -----BEGIN PGP SIGNED MESSAGE-----\n> hi\n", "--require=signed", 79},
        {"without --require", signedMail, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : fs::directory_iterator(dir_ / "sent")) fs::remove(entry.path());
        test::WriteFile(dir_ / "mail", c.mail);
        int status = -1;
        Capture("'" + SourceDir() + "/tools/tolma-wrap' " + c.require + " - '" +
                    (dir_ / "bin/fake-sendmail") + "' -oi -- bob@example.invalid < '" +
                    (dir_ / "mail") + "' 2>/dev/null",
                &status);
        EXPECT_EQ(status, c.status);
        std::vector<std::string> mails = Sent();
        if (c.status != 0) {
            EXPECT_TRUE(mails.empty());
            continue;
        }
        ASSERT_EQ(mails.size(), 1u);
        EXPECT_EQ(mails[0], c.mail);
    }
}

INSTANTIATE_TEST_SUITE_P(NoReader, MailWrapper, ::testing::Values("sh"),
                         [](const auto& info) { return std::string(info.param); });

INSTANTIATE_TEST_SUITE_P(Debian, MailReader, ::testing::Values("mutt", "neomutt"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace tolma::e2e
