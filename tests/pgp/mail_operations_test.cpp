// The message operations on a mail: its header block kept out of PGP and
// put back byte for byte, PGP's output in the message's line ends, the
// recipients checked against the keyring, and PGP's verdict kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "pgp/message_body.h"
#include "pgp/message_ops.h"
#include "pgp/pgp_verdict.h"
#include "pgp/recipients.h"
#include "pgp_fixture.h"

namespace tolma::test {
namespace {

// The To field is folded over two lines, and the closing empty line belongs to the block. Joining
// this with a body therefore gives a complete mail with nothing to add between them.
constexpr const char* kHeaders =
    "From: Demo <demo@example.invalid>\r\n"
    "To: bob@example.invalid,\r\n"
    "  Dave <dave@example.invalid>\r\n"
    "Bcc: carol@example.invalid\r\n"
    "Subject: plans\r\n"
    "\r\n";
// Its second line looks like a header field but stands after the empty line, so it has to reach
// PGP as text.
constexpr const char* kBody = "Dear Bob,\r\nTo: this is text\r\n";

// Files in the scratch directory besides the message (kept copies left?).
std::size_t OtherFiles() {
    std::size_t count = 0;
    // The current directory is the fixture's scratch directory while a test runs, so a leftover
    // work file or a saved copy of the mail would be counted here.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename() != kMessage) ++count;
    return count;
}

// OnMessageBody takes the headers off, runs the operation on what is left and puts them in front
// of its result. PGP's output mixes line ends on purpose: a bare LF becomes CR LF, while the line
// that already has CR LF must not gain a second CR.
TEST(MailBody, PgpGetsTheBodyAndTheHeadersComeBackByteForByte) {
    PgpFixture f;
    WriteFile(kMessage, std::string(kHeaders) + kBody);
    // PGP writes LF armour; the message is CR LF.
    f.PgpWrites("-----BEGIN PGP SIGNED MESSAGE-----\n\nDear Bob,\r\nsig\n");
    Outcome outcome = OnMessageBody(f.t.state, [&] { return SignMessageOutcome(f.t.state); });
    EXPECT_EQ(outcome, Outcome::Done);
    ASSERT_EQ(f.snapshots.size(), 1u);
    EXPECT_EQ(f.snapshots[0].workFile, kBody);
    EXPECT_EQ(
        ReadFile(kMessage),
        std::string(kHeaders) + "-----BEGIN PGP SIGNED MESSAGE-----\r\n\r\nDear Bob,\r\nsig\r\n");
    EXPECT_EQ(OtherFiles(), 0u);
    // The headers are held in the state only while the operation runs; left there, they could be
    // taken for those of the next message.
    EXPECT_TRUE(f.t.state.MessageHeaders.empty());
}

TEST(MailBody, AFailureOrACancelLeavesTheMailAsItCame) {
    const std::string mail = std::string(kHeaders) + kBody;
    // Status 1 is a PGP run that fails, with an Enter queued for its report. With 0 the operation
    // returns Cancelled without starting PGP, so no key is needed. Both ways out must put the
    // headers back on an unchanged body.
    for (int status : {1, 0}) {
        SCOPED_TRACE(status);
        PgpFixture f;
        WriteFile(kMessage, mail);
        f.PgpEnds(static_cast<std::uint16_t>(status));
        f.t.backend.Type(status ? "\r" : "");
        auto operation = [&] {
            return status ? SignMessageOutcome(f.t.state) : Outcome::Cancelled;
        };
        OnMessageBody(f.t.state, operation);
        EXPECT_EQ(ReadFile(kMessage), mail);
        EXPECT_EQ(OtherFiles(), 0u);
    }
}

// A reply written with its headers: D unquotes the body's quoted block for
// PGP, and the headers and the reply's own lines stay.
TEST(MailBody, DOnAQuotedReplyKeepsTheHeadersAndTheTextAround) {
    // Only the three lines of the block lose their "> " in the work file. Afterwards the decrypted
    // text takes the place of those lines, quoted with " > ", between the two lines of the reply
    // that were there before.
    PgpFixture f;
    const std::string body =
        "JD wrote:\r\n> -----BEGIN PGP MESSAGE-----\r\n> hQ\r\n> -----END PGP MESSAGE-----\r\n"
        "Thanks.\r\n";
    WriteFile(kMessage, std::string(kHeaders) + body);
    f.PgpWrites("secret\n");
    Outcome outcome = OnMessageBody(f.t.state, [&] { return DecryptMessageOutcome(f.t.state); });
    EXPECT_EQ(outcome, Outcome::Done);
    ASSERT_EQ(f.snapshots.size(), 1u);
    EXPECT_EQ(f.snapshots[0].workFile,
              "JD wrote:\r\n-----BEGIN PGP MESSAGE-----\r\nhQ\r\n-----END PGP MESSAGE-----\r\n"
              "Thanks.\r\n");
    EXPECT_EQ(ReadFile(kMessage), std::string(kHeaders) + "JD wrote:\r\n > secret\r\nThanks.\r\n");
    EXPECT_EQ(OtherFiles(), 0u);
}

// With no header block the whole message counts as the body. The line ends still follow the
// message and not PGP, so the LF output is stored with CR LF.
TEST(MailBody, AMessageWithoutHeadersIsWorkedOnWholeInItsLineEnds) {
    PgpFixture f;  // the message is CR LF
    f.PgpWrites("-----BEGIN PGP MESSAGE-----\n\nabc\n-----END PGP MESSAGE-----\n");
    OnMessageBody(f.t.state, [&] { return SignMessageOutcome(f.t.state); });
    EXPECT_EQ(f.snapshots[0].workFile, kOriginal);
    EXPECT_EQ(ReadFile(kMessage),
              "-----BEGIN PGP MESSAGE-----\r\n\r\nabc\r\n-----END PGP MESSAGE-----\r\n");
}

TEST(MailBody, TheRecipientFieldStartsWithToAndCcAndBccGoesHidden) {
    PgpFixture f;
    WriteFile(kMessage, std::string(kHeaders) + kBody);
    f.PgpWrites("-----BEGIN PGP MESSAGE-----\n");
    // Enter alone accepts the field as it was filled in from the headers. The folded To line gives
    // two arguments, with Dave's display name left out, and the Bcc address follows them in its
    // own marked argument.
    f.t.backend.Type("\r");
    OnMessageBody(f.t.state, [&] { return EncryptMessageOutcome(f.t.state, 1, 1); });
    ASSERT_EQ(f.t.backend.runs.size(), 1u);
    EXPECT_EQ(f.t.backend.runs[0].args,
              (std::vector<std::string>{"-eatw", "TOLMA.TMP", "bob@example.invalid",
                                        "dave@example.invalid", "+hidden=carol@example.invalid",
                                        "-u", "JOHN DOE", "-o", kMessage}));
}

// The 39 typed characters exceed the 20 cells, but the whole text is returned. On the screen the
// last 19 characters, ten times "a" and then "bcdefghij", are followed by one filler cell.
TEST(AskRecipients, TheFieldScrollsOverItsLongText) {
    PgpFixture f;
    f.t.backend.Type(std::string(30, 'a') + "bcdefghij\r");
    RecipientList list = AskRecipients(f.t.state, 1, 1);
    ASSERT_EQ(list.names.size(), 1u);
    EXPECT_EQ(list.names[0], std::string(30, 'a') + "bcdefghij");
    // Twenty cells at columns 25 to 44, the brackets where they stood; the
    // last shows where typing goes on.
    PgpFixture g;
    g.t.backend.Type(std::string(30, 'a') + "bcdefghij");
    // Without an Enter the field runs out of keys while still open, which leaves its cells to be
    // read.
    EXPECT_THROW(AskRecipients(g.t.state, 1, 1), OutOfKeys);
    EXPECT_EQ(g.t.Text(24, 1, 22), "[aaaaaaaaaabcdefghij\xFE]");
}

constexpr const char* kListing[] = {
    "pub  1024/0DBF906D 1994/07/25 Bob Example <bob@example.invalid>",
    "pub  1024/11111111 1994/07/25 Bobby Other <bobby@example.invalid>",
    "pub  1024/22222222 1994/07/25 Dave Example <dave@example.invalid>",
};

TEST(AskRecipients, NamesAreCheckedAgainstTheKeyringBeforePgpRuns) {
    PgpFixture f;
    f.t.backend.keyListing.assign(std::begin(kListing), std::end(kListing));
    // No key: reported, the field comes back; several: the picker, Enter
    // takes the first shown; one: as typed.
    f.t.backend.Type("nobody\r");
    f.t.backend.Extended(scan::kEnd);
    // One backspace for each letter of "nobody", so that the second entry does not follow the
    // refused name.
    for (int i = 0; i < 6; ++i) f.t.backend.Type("\b");
    f.t.backend.Type("bob, dave\r\r");
    RecipientList list = AskRecipients(f.t.state, 1, 1);
    // "bob" occurs in both Bob's and Bobby's user ID, so it is replaced by the ID of the key
    // picked, which names one key only. "dave" fits a single key and stays as typed.
    EXPECT_EQ(list.names, (std::vector<std::string>{"0x0DBF906D", "dave"}));
    // The keyring is listed once for each time the field is entered, not once for each name: first
    // for "nobody", then for "bob, dave" together.
    EXPECT_EQ(f.t.backend.listingRuns.size(), 2u);
    EXPECT_TRUE(f.t.backend.runs.empty());
}

TEST(AskRecipients, ALongerTailThanTheHostTakesIsRefusedNotCut) {
    PgpFixture f;
    PgpTail tail;
    // The words alone have 5 + 9 + 100 + 20 = 134 characters, over the limit of 126 before any
    // blank or quote is added.
    tail.Word("-eatw").Word("TOLMA.TMP").Name(std::string(100, 'b')).Name(std::string(20, 'c'));
    f.t.backend.Type("\r");
    EXPECT_FALSE(TailFitsHost(f.t.state, tail, 126));
    EXPECT_EQ(f.t.backend.KeysLeft(), 0u);  // the report waited for Enter
    // A limit of 0 means that the host sets none. No key is left at this point, so a second report
    // would throw.
    EXPECT_TRUE(TailFitsHost(f.t.state, tail, 0));
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
}

// Lines above the separator are the program's own and are not considered, which is why the last
// case gives an empty verdict. Below it the search goes backwards past empty lines and GnuPG's
// guessing notice, and the line found loses its leading blanks, as the quoted user ID shows.
TEST(PgpVerdict, TheLastMeaningfulLineBelowTheSeparator) {
    const std::string separator(80, '\xC4');
    const struct {
        const char* name;
        std::vector<std::string> lines;
        const char* verdict;
    } cases[] = {
        {"good signature",
         {"Executing External Program:", "pgp TOLMA.TMP -o MSG.TXT", separator,
          "gpg: Signature made Thu Dec 31 01:12:40 2026 UTC",
          "gpg:                using EDDSA key 29A1D8FA", "gpg: Good signature from \"Demo\"", "",
          ""},
         "gpg: Good signature from \"Demo\""},
        {"failure reason",
         {separator, "gpg: nobody: skipped: No public key",
          "gpg: TOLMA.TMP: encryption failed: No public key"},
         "gpg: TOLMA.TMP: encryption failed: No public key"},
        {"encrypted to",
         {separator, "gpg: encrypted with ECDH key", "      \"Bob <bob@x>\""},
         "\"Bob <bob@x>\""},
        {"GnuPG's guess is no verdict",
         {separator, "gpg: BAD signature from \"Demo\"",
          "gpg: WARNING: no command supplied.  Trying to guess what you mean ..."},
         "gpg: BAD signature from \"Demo\""},
        {"nothing said", {"Executing External Program:", separator}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PgpVerdictLine(c.lines), c.verdict);
    }
}

// The child's text has to be read before the report clears the screen. The verdict is therefore
// kept in the state, where it can still be read after the report has been answered.
TEST(PgpVerdict, AFailedRunKeepsItsReason) {
    PgpFixture f;
    f.t.backend.childText = {"x", std::string(80, '\xC4'), "gpg: decryption failed: No secret key"};
    f.PgpEnds(2);
    f.t.backend.Type("\r");
    SignMessage(f.t.state);
    // What the report showed is gone with its Enter; the verdict stays.
    EXPECT_EQ(f.t.state.PgpVerdict, "gpg: decryption failed: No secret key");
}

}  // namespace
}  // namespace tolma::test
