// The PGP operations end to end with real GnuPG: the built tolma on a
// pseudo-terminal, the project's PGP 2.x shim over pgpgpg, and a throwaway
// GnuPG home with a demo key that has no pass phrase.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "e2e/capture.h"
#include "e2e/harness.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma::e2e {
namespace {

// Runs the built program on a pseudo-terminal against a message file and judges it by exit code,
// screen text and the bytes left in the file. The fixture prepares a scratch directory with a
// GnuPG home, a PGP path and the message; a test may then change config_, has Options() write it
// out, and starts a session from the result. Changes to config_ therefore have to come before
// Options(). Where real PGP output matters, Gpg() checks it independently of the program, using
// the same home.
constexpr const char* kUserId = "TOLMA Demo <demo@example.invalid>";
// As the setting screens store it: upper case. GnuPG matches names without
// regard to case.
constexpr const char* kUserName = "TOLMA DEMO";
// Ends its lines in CR LF on purpose: the tests of failed runs compare the file with it byte for
// byte, so a lost CR shows.
constexpr const char* kText = "Dear Bob,\r\nthe plans are ready.\r\n";

// Lets texts be compared whatever their line ends: "a\r\nb" and "a\nb" both give "a\nb". The
// argument is a copy, so the caller's text stays as it was.
std::string WithoutCr(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

// GoogleTest builds a new fixture object for each test, so a changed config_, message or keyring
// does not reach the next one.
class PgpEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        home_ = dir_ / "gnupg";
        // Starts as a failure, so the check below passes only when Capture() has stored a real 0.
        int status = -1;
        // The single quotes keep the shell from splitting the user id at its spaces and from
        // taking its < and > as redirections.
        Capture("sh '" + SourceDir() + "/tools/demo_gnupg.sh' '" + home_ + "' '" + kUserId + "'",
                &status);
        ASSERT_EQ(status, 0) << "the demo GnuPG home could not be made (gnupg installed?)";
        // The shim under a short path: PgpPath holds at most 79 characters.
        std::filesystem::create_directory(dir_ / "pgp2");
        std::filesystem::create_symlink(SourceDir() + "/tools/pgp2/pgp", dir_ / "pgp2/pgp");
        config_ = test::QuietConfig();
        config_.UserName = kUserName;
        config_.PgpPath = dir_ / "pgp2/";
        // Reads the length back after the assignment: a path cut to fit the field would otherwise
        // show up much later, as a PGP that cannot be started.
        ASSERT_EQ(config_.PgpPath.size(), (dir_ / "pgp2/").size()) << "scratch path too long";
        test::WriteFile(dir_ / "msg.txt", kText);
    }

    void TearDown() override {
        // gpg starts an agent for this home that outlives the command. It is stopped here because
        // TearDown runs while dir_ still exists. The result is not looked at, so a failure here
        // does not fail the test.
        Capture("GNUPGHOME='" + home_ + "' gpgconf --kill gpg-agent 2>/dev/null");
    }

    // Writes config_ as it is at the moment of the call; a later change does not reach the program
    // unless Options() is called again. The parameters follow the /C argument in the order given.
    PtyOptions Options(std::vector<std::string> parameters) {
        test::WriteConfigFile(dir_ / "tolma.cfg", config_);
        PtyOptions options;
        options.argv = {TolmaBinary(), "/C" + (dir_ / "tolma.cfg")};
        for (std::string& p : parameters) options.argv.push_back(std::move(p));
        // The tests name the message as plain "msg.txt", which is found only from this directory.
        options.workingDirectory = dir_.path();
        // The program and the PGP it starts inherit this, so they use the same keys as Gpg().
        // Tests append further variables to the list.
        options.environment = {{"GNUPGHOME", home_}};
        return options;
    }

    // Returns what gpg writes to standard output. Its messages go to standard error and are
    // dropped, so success or failure can be told only from status. With --batch gpg asks nothing,
    // which would hang the test.
    std::string Gpg(const std::string& arguments, int* status) {
        return Capture("GNUPGHOME='" + home_ + "' gpg --batch " + arguments + " 2>/dev/null",
                       status);
    }

    std::string Message() { return test::ReadFile(dir_ / "msg.txt"); }
    // While PGP runs the message is in the work file.
    // (read at once: the file may go between a test for it and the read)
    std::string MessageIfThere() {
        // A failed read counts as an empty message. That matches none of the texts waited for, so
        // a polling test simply tries again, where Message() would let the exception end it.
        try {
            return Message();
        } catch (const std::exception&) {
            return "";
        }
    }

    test::ScratchDir dir_;
    std::string home_;
    ConfigRecord config_;
};

TEST_F(PgpEndToEnd, SignSwitchGivesAMessageThatGnuPGVerifies) {
    PtySession session(Options({"msg.txt", "/S"}));
    ExitStatus end = session.WaitForExit(30000);
    // Checked before the code, which means nothing if the program is still running.
    ASSERT_TRUE(end.finished) << session.ScreenText();
    EXPECT_EQ(end.code, 0) << session.ScreenText();
    EXPECT_NE(Message().find("-----BEGIN PGP SIGNED MESSAGE-----"), std::string::npos);
    int status = -1;
    std::string text = Gpg("--decrypt '" + (dir_ / "msg.txt") + "'", &status);
    EXPECT_EQ(status, 0) << Message();
    // Decrypting yields the text for the comparison below; this second call checks the signature
    // as such.
    Gpg("--verify '" + (dir_ / "msg.txt") + "'", &status);
    EXPECT_EQ(status, 0) << Message();
    EXPECT_EQ(WithoutCr(text), WithoutCr(kText));
    EXPECT_FALSE(test::Exists(dir_ / "TOLMA.TMP"));
}

TEST_F(PgpEndToEnd, EncryptSwitchToTheDemoKeyDecryptsToTheOriginal) {
    PtySession session(Options({"msg.txt", "/N"}));
    ASSERT_TRUE(session.WaitForText("Enter Recipients Name:")) << session.ScreenText();
    // The arguments are column, row and length: 22 characters from the top left corner.
    EXPECT_EQ(session.Text(1, 1, 22), "Enter Recipients Name:");
    session.SendKeys("tolma demo\r");
    ExitStatus end = session.WaitForExit(30000);
    ASSERT_TRUE(end.finished) << session.ScreenText();
    EXPECT_EQ(end.code, 0);
    // A backward search from position 0 can match only there, so this asks that the message starts
    // with the header.
    EXPECT_EQ(Message().rfind("-----BEGIN PGP MESSAGE-----", 0), 0u) << Message();
    int status = -1;
    std::string text = Gpg("--decrypt '" + (dir_ / "msg.txt") + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(WithoutCr(text), WithoutCr(kText));
}

TEST_F(PgpEndToEnd, EncryptAndSignThenDecryptSwitchQuotesTheText) {
    {
        PtySession session(Options({"msg.txt", "/A"}));
        ASSERT_TRUE(session.WaitForText("Enter Recipients Name:")) << session.ScreenText();
        session.SendKeys("TOLMA Demo\r");
        ASSERT_EQ(session.WaitForExit(30000).code, 0) << session.ScreenText();
    }
    int status = -1;
    Gpg("--decrypt '" + (dir_ / "msg.txt") + "'", &status);
    EXPECT_EQ(status, 0) << Message();
    PtySession session(Options({"msg.txt", "/D"}));
    ASSERT_EQ(session.WaitForExit(30000).code, 0) << session.ScreenText();
    // GnuPG wrote the encrypted message with LF line ends, which took the
    // message's own CR LF; the quoted text the /D run writes keeps them.
    EXPECT_EQ(Message(), " > Dear Bob,\r\n > the plans are ready.\r\n");
    EXPECT_FALSE(test::Exists(dir_ / "TOLMA.TMP"));
}

TEST_F(PgpEndToEnd, QuotedEncryptedReplyIsDetectedDecryptedAndQuoted) {
    test::WriteFile(dir_ / "plain.txt", "secret line\n");
    int status = -1;
    std::string armour =
        Gpg("--armor --encrypt --recipient 'TOLMA Demo' --output - '" + (dir_ / "plain.txt") + "'",
            &status);
    ASSERT_EQ(status, 0);
    std::string reply = "JD wrote:\r\n";
    std::istringstream lines(armour);
    for (std::string line; std::getline(lines, line);) reply += " JD> " + line + "\r\n";
    test::WriteFile(dir_ / "msg.txt", reply);
    config_.AutoDetect = true;
    PtySession session(Options({"msg.txt"}));
    ASSERT_TRUE(session.WaitForText("Message is encrypted, Decrypt?")) << session.ScreenText();
    session.SendKeys("y");
    ASSERT_TRUE(session.WaitForText("Key Management", 30000)) << session.ScreenText();
    session.SendKeys("\x1b");
    ASSERT_EQ(session.WaitForExit(10000).code, 0) << session.ScreenText();
    // Only the armour block is replaced: the attribution line stays.
    EXPECT_EQ(Message(), "JD wrote:\r\n > secret line\r\n");
}

// Each line of `text` quoted as a mail reader quotes it ("> ", an empty line
// as a bare ">"), in CR LF.
std::string Quoted(const std::string& text) {
    std::string quoted;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        quoted += (line.empty() ? ">" : "> " + line) + "\r\n";
    return quoted;
}

// D in the menu on a reply that quotes an encrypted mail: GnuPG gets the
// block without its quote marks, and the reply's own lines stay.
TEST_F(PgpEndToEnd, DOnAQuotedEncryptedReplyKeepsTheTextAround) {
    test::WriteFile(dir_ / "plain.txt", "secret line\n");
    int status = -1;
    std::string armour =
        Gpg("--armor --encrypt --recipient 'TOLMA Demo' --output - '" + (dir_ / "plain.txt") + "'",
            &status);
    ASSERT_EQ(status, 0);
    test::WriteFile(dir_ / "msg.txt",
                    "On Monday, JD wrote:\r\n" + Quoted(armour) + "\r\nMy answer.\r\n");
    PtySession session(Options({"msg.txt"}));
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.SendKeys("d");
    const std::string decrypted = "On Monday, JD wrote:\r\n > secret line\r\n\r\nMy answer.\r\n";
    ASSERT_TRUE(session.WaitUntil([&] { return MessageIfThere() == decrypted; }, 30000))
        << MessageIfThere() << session.ScreenText();
    ASSERT_TRUE(session.WaitForText("Key Management", 30000)) << session.ScreenText();
    session.SendKeys("\x1b");
    ASSERT_EQ(session.WaitForExit(10000).code, 0) << session.ScreenText();
    EXPECT_EQ(Message(), decrypted);
    EXPECT_FALSE(test::Exists(dir_ / "TOLMA.TMP"));
}

// /D on a quoted clear-signed mail whose own text holds quote marks: only
// the block's prefix goes, so GnuPG finds the signature good (status 0).
TEST_F(PgpEndToEnd, DecryptSwitchVerifiesAQuotedSignedMail) {
    test::WriteFile(dir_ / "plain.txt", "> earlier words\nif a > b\nplain\n");
    int status = -1;
    std::string armour = Gpg(
        "--clearsign --local-user 'TOLMA Demo' --output - '" + (dir_ / "plain.txt") + "'", &status);
    ASSERT_EQ(status, 0);
    test::WriteFile(dir_ / "msg.txt", "Bob wrote:\r\n" + Quoted(armour) + "-- \r\nme\r\n");
    PtySession session(Options({"msg.txt", "/D"}));
    ExitStatus end = session.WaitForExit(30000);
    ASSERT_TRUE(end.finished) << session.ScreenText();
    EXPECT_EQ(end.code, 0) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("Good signature from"), std::string::npos)
        << session.ScreenText();
    EXPECT_EQ(Message(), "Bob wrote:\r\n> earlier words\r\nif a > b\r\n > plain\r\n-- \r\nme\r\n");
}

TEST_F(PgpEndToEnd, KeyManagementAppendsThePublicKeyAndShowsTheKeyring) {
    PtySession session(Options({"msg.txt"}));
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.SendKeys("m");
    ASSERT_TRUE(session.WaitForText("Append Your Public Key")) << session.ScreenText();
    session.SendKeys("1");
    // Both conditions are needed: TOLMA.ASC is also absent before the export begins, and the end
    // marker alone does not show that the file has been cleared away.
    ASSERT_TRUE(session.WaitUntil(
        [&] {
            return !test::Exists(dir_ / "TOLMA.ASC") &&
                   Message().find("END PGP PUBLIC KEY BLOCK") != std::string::npos;
        },
        30000))
        << session.ScreenText();
    ASSERT_TRUE(session.WaitForText("Append Your Public Key")) << session.ScreenText();
    session.SendKeys("3");
    ASSERT_TRUE(session.WaitForText("To Continue", 30000)) << session.ScreenText();
    // The listing must be read before Enter is sent, because the menu then takes over the screen.
    EXPECT_NE(session.ScreenText().find("demo@example.invalid"), std::string::npos)
        << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("Executing External Program:"), std::string::npos);
    session.SendKeys("\r");
    ASSERT_TRUE(session.WaitForText("Append Your Public Key")) << session.ScreenText();
    // The first Esc leaves the key-management menu, the second ends the program from the main
    // menu.
    session.SendKeys("\x1b");
    session.WaitForQuiet();
    session.SendKeys("\x1b");
    ASSERT_EQ(session.WaitForExit(10000).code, 0) << session.ScreenText();

    // The message is the text, an empty line and the key block, all CR LF.
    std::string message = Message();
    // kText already ends its last line, so the extra CR LF makes the empty line.
    std::string start = std::string(kText) + "\r\n-----BEGIN PGP PUBLIC KEY BLOCK-----\r\n";
    EXPECT_EQ(message.rfind(start, 0), 0u) << message;
    EXPECT_EQ(message.find("\r\n\n"), std::string::npos);
    // Cuts off the original text, 11 + 22 = 33 bytes, and keeps the empty line and the key block.
    // --show-keys then reads the block without importing it.
    test::WriteFile(dir_ / "key.asc", message.substr(std::string(kText).size()));
    int status = -1;
    std::string shown = Gpg("--show-keys '" + (dir_ / "key.asc") + "'", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(shown.find("demo@example.invalid"), std::string::npos) << shown;
}

// PGP's verdict is drawn over by the menu when PGP ends; P shows it again.
TEST_F(PgpEndToEnd, SignThenDecryptAndTheVerdictCanBeReadAgain) {
    PtySession session(Options({"msg.txt"}));
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    session.SendKeys("1");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return MessageIfThere().find("BEGIN PGP SIGNED MESSAGE") != std::string::npos; },
        30000))
        << session.ScreenText();
    ASSERT_TRUE(session.WaitForText("Key Management", 30000)) << session.ScreenText();
    session.SendKeys("d");
    ASSERT_TRUE(session.WaitUntil(
        [&] { return MessageIfThere() == " > Dear Bob,\r\n > the plans are ready.\r\n"; }, 30000))
        << MessageIfThere() << session.ScreenText();
    ASSERT_TRUE(session.WaitForText("Key Management", 30000)) << session.ScreenText();
    // PGP's verdict stands on the bottom row, with the hint that P shows
    // the whole output.
    const std::string screen = session.ScreenText();
    const std::string bottom = screen.substr(screen.rfind("\nPGP: ") + 1);
    EXPECT_EQ(bottom.rfind("PGP: gpg: Good signature from", 0), 0u) << screen;
    EXPECT_NE(bottom.find("P shows it all"), std::string::npos) << screen;
    session.SendKeys("p");
    ASSERT_TRUE(session.WaitForText("Viewing PGP Output")) << session.ScreenText();
    EXPECT_NE(
        session.ScreenText().find("Good signature from \"TOLMA Demo <demo@example.invalid>\""),
        std::string::npos)
        << session.ScreenText();
    EXPECT_EQ(session.Text(1, 2, 27), "Executing External Program:");
    session.SendKeys("\x1b");
    ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
    // The key-management menu shows the same output.
    session.SendKeys("m");
    ASSERT_TRUE(session.WaitForText("Append Your Public Key")) << session.ScreenText();
    session.SendKeys("p");
    ASSERT_TRUE(session.WaitForText("Good signature from")) << session.ScreenText();
    session.SendKeys("\x1b");
    ASSERT_TRUE(session.WaitForText("Append Your Public Key")) << session.ScreenText();
    session.SendKeys("\x1b");
    session.WaitForQuiet();
    session.SendKeys("\x1b");
    ASSERT_EQ(session.WaitForExit(10000).code, 0) << session.ScreenText();
}

TEST_F(PgpEndToEnd, FailingPgpLeavesTheMessageByteForByte) {
    // No key in the demo home has this name, so signing fails after PGP has started.
    config_.UserName = "NOBODY WITHOUT A KEY";
    PtySession session(Options({"msg.txt", "/S"}));
    ASSERT_TRUE(session.WaitForText("PGP Reported error #", 30000)) << session.ScreenText();
    session.SendKeys("\r");
    // A switch run that failed says so: a wrapper must not send the message.
    ASSERT_EQ(session.WaitForExit(10000).code, 73) << session.ScreenText();
    EXPECT_EQ(Message(), kText);
    EXPECT_FALSE(test::Exists(dir_ / "TOLMA.TMP"));
}

TEST_F(PgpEndToEnd, PgpThatCannotStartIsReportedAndTheMessageStays) {
    // This directory is never created, so there is no program to start.
    config_.PgpPath = dir_ / "nowhere/";
    PtySession session(Options({"msg.txt", "/S"}));
    ASSERT_TRUE(session.WaitForText("PGP Reported error #2.", 10000)) << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("PGP could not be started."), std::string::npos);
    session.SendKeys("\r");
    // Differs from the 73 of a PGP that ran and failed, so a caller can tell the two apart.
    ASSERT_EQ(session.WaitForExit(10000).code, 74) << session.ScreenText();
    EXPECT_EQ(Message(), kText);
    EXPECT_FALSE(test::Exists(dir_ / "TOLMA.TMP"));
}

TEST_F(PgpEndToEnd, TypedRecipientReachesTheRealChildAsOneArgument) {
    std::filesystem::create_directory(dir_ / "fake");
    std::filesystem::create_symlink(SourceDir() + "/tests/support/fake_pgp/pgp", dir_ / "fake/pgp");
    config_.PgpPath = dir_ / "fake/";
    PtyOptions options = Options({"msg.txt", "/N"});
    options.environment.push_back({"FAKE_PGP_LOG", dir_ / "pgp.log"});
    PtySession session(options);
    ASSERT_TRUE(session.WaitForText("Enter Recipients Name:")) << session.ScreenText();
    session.SendKeys("x\" -o y; touch z\r");
    // The fake ends well without a result: nothing was encrypted.
    ASSERT_EQ(session.WaitForExit(10000).code, 76) << session.ScreenText();
    // First the keyring listing (the fake lists no key, so PGP decides);
    // the semicolon separates two recipients, each one argument.
    EXPECT_EQ(
        test::ReadFile(dir_ / "pgp.log"),
        "-kv\n<end>\n-eatw\nTOLMA.TMP\nx\" -o y\ntouch z\n-u\nTOLMA DEMO\n-o\nmsg.txt\n<end>\n");
    EXPECT_FALSE(test::Exists(dir_ / "y"));
    EXPECT_FALSE(test::Exists(dir_ / "z"));
    // The fake wrote nothing and ended well: the message is kept.
    EXPECT_EQ(Message(), kText);
}

// The real program with the fake PGP: whatever PGP writes, the message
// stays the file the mail reader gave (its mode less the set-id bit, its
// second name, its link), through /S, /D and the start-up decryption.
TEST_F(PgpEndToEnd, PgpsResultKeepsTheMessagesModeLinksAndLink) {
    std::filesystem::create_directory(dir_ / "fake");
    std::filesystem::create_symlink(SourceDir() + "/tests/support/fake_pgp/pgp", dir_ / "fake/pgp");
    config_.PgpPath = dir_ / "fake/";
    const std::string armour = "-----BEGIN PGP MESSAGE-----\r\nhQ\r\n-----END PGP MESSAGE-----\r\n";
    const struct {
        const char* name;
        std::vector<std::string> parameters;
        std::string message, pgpText, result;
    } operations[] = {
        {"/S", {"msg.txt", "/S"}, kText, "SIGNED\\r\\n", "SIGNED\r\n"},
        {"/D", {"msg.txt", "/D"}, armour, "secret\\r\\n", " > secret\r\n"},
        {"start-up",
         {"msg.txt"},
         "Bob wrote:\r\n > " + armour.substr(0, 29) + " > hQ\r\n > " + armour.substr(33),
         "secret\\r\\n",
         "Bob wrote:\r\n > secret\r\n"},
    };
    const char* const shapes[] = {"0600", "4750", "hard link", "symlink"};
    for (const auto& op : operations) {
        for (const std::string shape : shapes) {
            SCOPED_TRACE(std::string(op.name) + ", " + shape);
            std::filesystem::remove(dir_ / "OTHER.TXT");
            std::filesystem::remove(dir_ / "TARGET.TXT");
            std::filesystem::remove(dir_ / "msg.txt");
            const std::string file = shape == "symlink" ? "TARGET.TXT" : "msg.txt";
            test::WriteFile(dir_ / file, op.message);
            ::chmod((dir_ / file).c_str(), shape == "4750" ? 04750 : 0600);
            if (shape == "hard link")
                std::filesystem::create_hard_link(dir_ / "msg.txt", dir_ / "OTHER.TXT");
            if (shape == "symlink") std::filesystem::create_symlink("TARGET.TXT", dir_ / "msg.txt");
            config_.AutoDetect = op.parameters.size() == 1;
            PtyOptions options = Options(op.parameters);
            options.environment.push_back({"FAKE_PGP_OUTPUT", dir_ / "msg.txt"});
            options.environment.push_back({"FAKE_PGP_TEXT", op.pgpText});
            PtySession session(options);
            if (config_.AutoDetect) {
                ASSERT_TRUE(session.WaitForText("Decrypt?")) << session.ScreenText();
                session.SendKeys("y");
                ASSERT_TRUE(session.WaitForText("Key Management")) << session.ScreenText();
                session.SendKeys("\x1b");
            }
            ASSERT_EQ(session.WaitForExit(10000).code, 0) << session.ScreenText();
            EXPECT_EQ(Message(), op.result);
            EXPECT_FALSE(test::Exists(dir_ / "TOLMA.TMP"));
            struct stat st {};
            ASSERT_EQ(::stat((dir_ / file).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, shape == "4750" ? 0750u : 0600u);
            if (shape == "hard link") {
                EXPECT_EQ(test::ReadFile(dir_ / "OTHER.TXT"), op.result);
            }
            if (shape == "symlink") {
                EXPECT_TRUE(std::filesystem::is_symlink(dir_ / "msg.txt"));
                EXPECT_EQ(test::ReadFile(dir_ / "TARGET.TXT"), op.result);
            }
        }
    }
}

// On a UTF-8 terminal a typed "ü" reaches PGP as UTF-8, and so does the
// user name TOLMA.CFG holds in code page 437; a character without a code
// page 437 form is refused. In the C locale the bytes are today's.
TEST_F(PgpEndToEnd, TypedAndConfiguredNamesReachPgpInTheLocalesForm) {
    std::filesystem::create_directory(dir_ / "fake");
    std::filesystem::create_symlink(SourceDir() + "/tests/support/fake_pgp/pgp", dir_ / "fake/pgp");
    config_.PgpPath = dir_ / "fake/";
    config_.UserName = "M\x81ller";
    const struct {
        const char* locale;
        const char* log;
    } cases[] = {
        // After the keyring listing; the blank the dropped character leaves
        // is no part of the name.
        {"C.UTF-8",
         "-kv\n<end>\n-eatw\nTOLMA.TMP\nJ\xC3\xBCrgen\n-u\nM\xC3\xBCller\n-o\nmsg.txt\n<end>\n"},
        {"C", "-kv\n<end>\n-eatw\nTOLMA.TMP\nJrgen\n-u\nM\x81ller\n-o\nmsg.txt\n<end>\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        std::filesystem::remove(dir_ / "pgp.log");
        PtyOptions options = Options({"msg.txt", "/N"});
        options.environment.push_back({"FAKE_PGP_LOG", dir_ / "pgp.log"});
        options.environment.push_back({"LC_ALL", c.locale});
        PtySession session(options);
        ASSERT_TRUE(session.WaitForText("Enter Recipients Name:")) << session.ScreenText();
        session.SendKeys("J\xC3\xBCrgen \xE6\x9D\xB1\r");
        ASSERT_EQ(session.WaitForExit(10000).code, 76) << session.ScreenText();
        EXPECT_EQ(test::ReadFile(dir_ / "pgp.log"), c.log);
    }
}

}  // namespace
}  // namespace tolma::e2e
