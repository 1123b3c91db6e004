/*
 * Drives the sign, encrypt, decrypt and start-up detection operations against a scripted PGP, and
 * checks what PGP is given, what is left on disk and what the screen shows. Each case builds a new
 * PgpFixture, which writes MSG.TXT; the PGP effect and the keystrokes have to be set before the
 * operation is called, because it runs to its end within that call. The fixture takes a snapshot
 * just before the effect runs, so snapshots show PGP's input and the files show what became of its
 * output. A read with no key queued throws OutOfKeys, which several tests use to stop at a prompt
 * and look at the screen.
 */
#include "pgp/message_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/run_time_error.h"
#include "files/work_file_guard.h"
#include "pgp/detect_encrypted.h"
#include "pgp_fixture.h"

namespace tolma {
namespace {

using test::Exists;
using test::kMessage;
using test::kOriginal;
using test::PgpFixture;
using test::ReadFile;
using test::WriteFile;

// The names in the scratch directory: no kept copy may be left.
std::vector<std::string> FilesHere() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to compare equal with an
    // expected list.
    std::sort(names.begin(), names.end());
    return names;
}

// ColourClasses compares whole attribute bytes, so these four must stay distinct, and a cell with
// the right foreground on another background does not match.
constexpr std::uint8_t kFillAttr = 0x09, kTypedAttr = 0x05, kWhite = 0x0F, kGrey = 0x07;

// The four message operations as the menu calls them, with the keys each
// needs to reach PGP.
struct MessageOperation {
    const char* name;
    // Queued before the run. Empty for the operations that ask nothing; the encrypting ones need a
    // recipient and the Enter that closes the field.
    const char* keys;
    std::function<void(RunState&)> run;
};

// The lambdas supply the prompt cell 27, 22, which is where the prompt stands when the menu calls,
// so that all four operations fit one signature.
const MessageOperation kOperations[] = {
    {"SignMessage", "", [](RunState& s) { SignMessage(s); }},
    {"EncryptMessage", "bob\r", [](RunState& s) { EncryptMessage(s, 27, 22); }},
    {"EncryptSignMessage", "bob\r", [](RunState& s) { EncryptSignMessage(s, 27, 22); }},
    {"DecryptMessage", "", [](RunState& s) { DecryptMessage(s); }},
};

TEST(MessageOperations, PgpReadsTheMessageFromTheWorkFileAndItsResultStays) {
    for (const MessageOperation& op : kOperations) {
        SCOPED_TRACE(op.name);
        PgpFixture f;
        f.PgpWrites("-----BEGIN PGP MESSAGE-----\r\n");
        f.t.backend.Type(op.keys);
        op.run(f.t.state);
        // An ASSERT, because the lines below index snapshots[0] and would read past the end if PGP
        // had never been run.
        ASSERT_EQ(f.snapshots.size(), 1u);
        EXPECT_TRUE(f.snapshots[0].workFileExisted);
        EXPECT_EQ(f.snapshots[0].workFile, kOriginal);
        EXPECT_FALSE(f.snapshots[0].messageExisted);  // PGP creates its output anew
        EXPECT_FALSE(Exists("TOLMA.TMP"));
        // Only existence is checked: DecryptMessage quotes what PGP wrote, so the file need not
        // hold PGP's own bytes.
        EXPECT_TRUE(Exists(kMessage));
    }
}

// Each way a PGP run can end without a result, in both editions: the
// message comes back byte for byte and no work file stays.
TEST(MessageOperations, ARunWithoutAResultLeavesTheMessageByteForByte) {
    const struct {
        const char* name;
        std::function<void(PgpFixture&)> pgp;
        bool reported;  // an error report waits for Enter
    } cases[] = {
        {"PGP fails", [](PgpFixture& f) { f.PgpEnds(1); }, true},
        {"PGP fails after part of its output",
         [](PgpFixture& f) { f.PgpWrites("-----BEGIN PGP MESS", 3); }, true},
        {"PGP cannot start",
         [](PgpFixture& f) {
             // Not started, launch error 2, and no exit status. The effect writes nothing, so
             // MSG.TXT is absent when it returns and has to come back from the work file.
             f.effect = [](const test::ChildRun&) { return ChildResult{false, 2, 0}; };
         },
         true},
        // Nothing is shown: the screen is simply cleared.
        {"PGP succeeds without output", [](PgpFixture& f) { f.PgpEnds(0); }, false},
    };
    // Two editions, four endings and four operations make 32 runs, each with its own fixture so
    // that no file or key carries over.
    for (Edition edition : {Edition::Dos, Edition::Win32}) {
        for (const auto& c : cases) {
            for (const MessageOperation& op : kOperations) {
                SCOPED_TRACE(std::string(c.name) + ", " + op.name +
                             (edition == Edition::Dos ? " DOS" : " Win32"));
                PgpFixture f(edition);
                c.pgp(f);
                f.t.backend.Type(op.keys);
                // Queued behind the operation's own keys because the recipient prompt reads first:
                // a failing EncryptMessage gets "bob\r" for the field and then "\r" for the
                // report.
                if (c.reported) f.t.backend.Type("\r");
                op.run(f.t.state);
                EXPECT_EQ(ReadFile(kMessage), kOriginal);
                EXPECT_FALSE(Exists("TOLMA.TMP"));
                // Together with the missing-key exception this pins the number of reads: an
                // unexpected wait would throw, and a report that did not come up would leave its
                // Enter here.
                EXPECT_EQ(f.t.backend.KeysLeft(), 0u);
                if (!c.reported) {
                    // The error report makes a delay before it waits, so an empty list shows that
                    // no report came up.
                    EXPECT_TRUE(f.t.backend.delays.empty());
                }
            }
        }
    }
}

TEST(MessageOperations, LeavingTheReportByCtrlBreakPutsTheMessageBack) {
    PgpFixture f;
    // Status 1 leads to the error report, whose wait for Enter then meets the Ctrl-Break. The
    // operation is left by an exception, so the message has to be restored on that path as well as
    // on a normal return.
    f.PgpWrites("partial", 1);
    f.t.backend.CtrlBreak();
    EXPECT_THROW(SignMessage(f.t.state), ProgramExit);
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
    EXPECT_FALSE(Exists("TOLMA.TMP"));
}

TEST(MessageOperations, SignalWhilePgpRunsFindsTheGuardArmed) {
    PgpFixture f;
    // What the signal path does if the program is ended while PGP runs.
    f.effect = [](const test::ChildRun&) {
        // A partial result already stands under the message's name when the guard acts, so the
        // restore must replace an existing file, not just fill an empty place.
        WriteFile(kMessage, "half a sig");
        RestoreGuardedWorkFile();
        // The non-zero status sends SignMessage on to its error report, which takes the Enter
        // queued below. Its own clean-up then runs after the guard has already restored the
        // message, and must not undo that.
        return ChildResult{true, 0, 2 + 256};
    };
    f.t.backend.Type("\r");
    SignMessage(f.t.state);
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
    EXPECT_FALSE(Exists("TOLMA.TMP"));
}

TEST(MessageOperations, FailedMoveIntoTheWorkFileNeverTouchesTheMessage) {
    // A TOLMA.TMP that is not the message (the DOS rename does not replace
    // it) must not come back as the message after PGP fails.
    PgpFixture f;
    // Written before the operation, so that the move of MSG.TXT finds the name taken.
    WriteFile("TOLMA.TMP", "someone else's");
    f.PgpEnds(1);
    f.t.backend.Type("\r");
    SignMessage(f.t.state);
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
    // The foreign file has to survive too: clean-up may only remove a TOLMA.TMP that the
    // operation's own move created.
    EXPECT_EQ(ReadFile("TOLMA.TMP"), "someone else's");
}

// Characters and colour class of cells: 'w' white, 'g' grey, 'f' fill, 't' typed.
std::string ColourClasses(const test::TestRun& t, int column, int row, int length) {
    std::string classes;
    for (int c = column; c < column + length; ++c) {
        std::uint8_t a = t.Attr(c, row);
        // An attribute outside the four gives '?', so a wrong colour shows up as a mismatch at its
        // place in the string. A 20-cell field with "ab" typed gives "tt" followed by 18 times
        // 'f'.
        classes += a == kWhite       ? 'w'
                   : a == kGrey      ? 'g'
                   : a == kFillAttr  ? 'f'
                   : a == kTypedAttr ? 't'
                                     : '?';
    }
    return classes;
}

struct PromptCase {
    const char* name;
    // The cell of the prompt's first character, handed to `run` and used again as the origin for
    // the cells checked.
    int column, row;
    std::function<void(RunState&, int, int)> run;
};

TEST(AskRecipient, PromptCellsFromTheMenuAndFromTheSwitch) {
    const PromptCase cases[] = {
        {"EncryptMessage, menu", 27, 22,
         [](RunState& s, int x, int y) { EncryptMessage(s, x, y); }},
        {"EncryptMessage, switch", 1, 1,
         [](RunState& s, int x, int y) { EncryptMessage(s, x, y); }},
        {"EncryptSignMessage, menu", 27, 22,
         [](RunState& s, int x, int y) { EncryptSignMessage(s, x, y); }},
        {"EncryptSignMessage, switch", 1, 1,
         [](RunState& s, int x, int y) { EncryptSignMessage(s, x, y); }},
    };
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        PgpFixture f;
        f.t.backend.Type("ab");  // and no Enter: the field is still open
        EXPECT_THROW(c.run(f.t.state, c.column, c.row), test::OutOfKeys);
        const int x = c.column, y = c.row;
        // All cells are offsets from the prompt's first one. For x = 27 the text takes columns 27
        // to 49, "[" is at 50, the 20 field cells are 51 to 70 and "]" is at 71; after two typed
        // letters the cursor is at 53.
        EXPECT_EQ(f.t.Text(x, y, 23), "Enter Recipients Name: ");
        EXPECT_EQ(ColourClasses(f.t, x, y, 23), std::string(23, 'w'));
        EXPECT_EQ(f.t.Text(x + 23, y, 1), "[");
        EXPECT_EQ(f.t.Attr(x + 23, y), kGrey);
        EXPECT_EQ(f.t.Text(x + 44, y, 1), "]");
        EXPECT_EQ(f.t.Attr(x + 44, y), kGrey);
        EXPECT_EQ(f.t.Text(x + 24, y, 20), "ab" + std::string(18, '\xFE'));
        EXPECT_EQ(ColourClasses(f.t, x + 24, y, 20), "tt" + std::string(18, 'f'));
        EXPECT_EQ(f.t.console.WhereX(), x + 26);
        // PGP must not start while the name is still being typed.
        EXPECT_TRUE(f.t.backend.runs.empty());
    }
}

TEST(AskRecipient, EmptyAnswerRunsNothingAndTouchesNoFile) {
    for (bool sign : {false, true}) {
        SCOPED_TRACE(sign ? "EncryptSignMessage" : "EncryptMessage");
        PgpFixture f;
        f.t.backend.Type("\r");
        if (sign)
            EncryptSignMessage(f.t.state, 27, 22);
        else
            EncryptMessage(f.t.state, 27, 22);
        EXPECT_TRUE(f.t.backend.runs.empty());
        EXPECT_EQ(ReadFile(kMessage), kOriginal);
        EXPECT_FALSE(Exists("TOLMA.TMP"));
        // Forty cells from column 27 cover the 23 of the prompt, the bracket and 16 of the field,
        // so blanks here mean the prompt was taken off the screen.
        EXPECT_EQ(f.t.Text(27, 22, 40), std::string(40, ' '));
    }
}

TEST(AskRecipient, ALongNameReachesPgpWholeAsTyped) {
    PgpFixture f;
    // The name has 43 characters and the field shows 20, so what reaches PGP must come from the
    // whole input and not from the visible cells. The blank and the mixed case must survive as
    // well.
    f.t.backend.Type("abcdefghij KLMNOPQRSTUVWXYZ@example.invalid\r");
    EncryptMessage(f.t.state, 1, 1);
    ASSERT_EQ(f.t.backend.runs.size(), 1u);
    // The recipient is the third argument, behind "-eatw" and the work file.
    EXPECT_EQ(f.t.backend.runs[0].args[2], "abcdefghij KLMNOPQRSTUVWXYZ@example.invalid");
}

TEST(AskRecipient, NamesThatLookLikeOptionsStayOneArgument) {
    PgpFixture f;
    // Quotes, an option and a semicolon inside the configured name: unlike in the typed answer,
    // the semicolon here separates nothing.
    f.t.state.config.UserName = "x\" -o /tmp/evil; rm";
    // Split at the semicolon, this gives `a" -o b` and `c "d`; the blank behind the semicolon is
    // dropped, the inner blanks and quotes stay.
    f.t.backend.Type("a\" -o b; c \"d\r");
    EncryptMessage(f.t.state, 1, 1);
    ASSERT_EQ(f.t.backend.runs.size(), 1u);
    // The semicolon separates two recipients; each stays one argument.
    const std::vector<std::string> args = {
        "-eatw", "TOLMA.TMP", "a\" -o b", "c \"d", "-u", "x\" -o /tmp/evil; rm", "-o", kMessage};
    EXPECT_EQ(f.t.backend.runs[0].args, args);
}

// The decrypted text PGP writes, and what the message holds afterwards.
struct QuoteCase {
    const char* name;
    const char* decrypted;
    // Null means that the message must be what it was before the run.
    const char* quoted;
};

TEST(DecryptMessage, QuotesTheDecryptedText) {
    // Lines that already hold a '>' stay as they are, even for an arrow, and so do empty ones;
    // others get " > " in front. Written lines end in CR LF, also where PGP gave a lone LF or no
    // line end, so "last" becomes " > last\r\n".
    const QuoteCase cases[] = {
        {"text, empty line, quoted line", "Hello\r\n\r\n> earlier\r\n",
         " > Hello\r\n\r\n> earlier\r\n"},
        {"arrow stays unquoted", "go -> there\r\nplain\r\n", "go -> there\r\n > plain\r\n"},
        {"GnuPG's lone LF", "one\ntwo\n", " > one\r\n > two\r\n"},
        {"no final line end", "last", " > last\r\n"},
        // An empty result from a message that held text is no decryption:
        // the message is put back as it was.
        {"zero length puts the message back", "", nullptr},
    };
    for (const QuoteCase& c : cases) {
        SCOPED_TRACE(c.name);
        PgpFixture f;
        const std::string before = ReadFile(kMessage);
        // The fixture's message has no armour block, so the quoted text takes the place of the
        // whole file. No key is queued, because neither a report nor a note may come up here.
        f.PgpWrites(c.decrypted);
        DecryptMessage(f.t.state);
        EXPECT_EQ(ReadFile(kMessage), c.quoted ? c.quoted : before);
        EXPECT_FALSE(Exists("TOLMA.TMP"));
    }
}

// Decrypted text comes back whole: a long paragraph, a UTF-8 line across
// the 255 of other text lines (on a UTF-8 host), a 1Ah inside the text.
TEST(DecryptMessage, TheDecryptedTextComesBackWhole) {
    const std::string paragraph(1017, 'w');
    // The first two-byte character takes bytes 255 and 256, so a cut after 255 bytes would leave
    // half of it.
    const std::string umlauts = std::string(254, 'a') + "\xC3\xBC\xC3\xBC end";
    const struct {
        const char* name;
        // 1Ah is the end mark of DOS text files: a reader that stopped there would lose " after"
        // and the whole next line.
        std::string decrypted, quoted;
    } cases[] = {
        {"a 1,017-character line", paragraph + "\r\n", " > " + paragraph + "\r\n"},
        {"UTF-8 across 255", umlauts + "\r\n", " > " + umlauts + "\r\n"},
        {"a 1Ah inside", "before\x1A after\r\nnext\r\n", " > before\x1A after\r\n > next\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PgpFixture f;
        // The console belongs to the fixture, so the host text is set after the fixture is built
        // and before the operation runs.
        f.t.console.SetHostText(HostText::Utf8);
        f.PgpWrites(c.decrypted);
        DecryptMessage(f.t.state);
        EXPECT_EQ(ReadFile(kMessage), c.quoted);
    }
}

// Only the first armour block is replaced by the quoted decryption; every
// line around it stays byte for byte. Without its END line the whole message
// is the decryption, as before, and the screen says so.
TEST(DecryptMessage, TheTextAroundTheArmourStays) {
    const std::string armour =
        "-----BEGIN PGP MESSAGE-----\r\n\r\nhQEMA1234\r\n-----END PGP MESSAGE-----\r\n";
    // The dash-escaped END line is part of the signed text. If it closed the block, the signature
    // would stay behind in the message; the block ends at the last END PGP SIGNATURE line.
    const std::string signedBlock =
        "-----BEGIN PGP SIGNED MESSAGE-----\r\n\r\n- -----END PGP SIGNATURE----- quoted\r\n"
        "-----BEGIN PGP SIGNATURE-----\r\n\r\niQA\r\n-----END PGP SIGNATURE-----\r\n";
    // Longer than 255 characters and, in the case below, ended by a lone LF, so a copy that cut
    // lines or normalised their ends would be noticed.
    const std::string longLine(600, 'L');
    const struct {
        const char* name;
        std::string message, quoted;
        bool told;
    } cases[] = {
        {"attribution, PS and footer",
         "On Monday, Bob wrote:\r\n" + armour + "PS: call me\r\n-- \r\nlist footer " + longLine +
             "\n",
         "On Monday, Bob wrote:\r\n > secret\r\nPS: call me\r\n-- \r\nlist footer " + longLine +
             "\n",
         false},
        {"a tagline after a clear-signed block", signedBlock + "\r\n... A tagline\r\n",
         " > secret\r\n\r\n... A tagline\r\n", false},
        {"only the first block", armour + "between\r\n" + armour,
         " > secret\r\nbetween\r\n" + armour, false},
        {"no END line", "Bob wrote:\r\n-----BEGIN PGP MESSAGE-----\r\nhQEMA\r\nPS\r\n",
         " > secret\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PgpFixture f;
        WriteFile(kMessage, c.message);
        f.PgpWrites("secret\r\n");
        if (c.told) {
            // The note waits for Enter; without a key the screen stays.
            EXPECT_THROW(DecryptMessage(f.t.state), test::OutOfKeys);
            EXPECT_EQ(f.t.Text(1, 1, 33), "The armour block has no END line:");
        } else {
            DecryptMessage(f.t.state);
        }
        ASSERT_EQ(f.snapshots.size(), 1u);
        EXPECT_EQ(f.snapshots[0].workFile, c.message);
        // This holds for the case left by the exception too: abandoning the note about the END
        // line must not lose the decryption.
        EXPECT_EQ(ReadFile(kMessage), c.quoted);
        EXPECT_FALSE(Exists("TOLMA.TMP"));
    }
}

// D on a reply: PGP gets the quoted block without the block's own quote
// prefix (so quote marks inside signed text stay), and the quoted
// decryption takes the block's place among the reply's own lines.
TEST(DecryptMessage, AQuotedBlockReachesPgpUnquotedAndTheTextAroundStays) {
    const struct {
        const char* name;
        // The same file at three moments: as it came, as PGP found it in TOLMA.TMP, and after the
        // quoting. Only the block's own prefix goes, so under "> " the line "> > earlier" reaches
        // PGP as "> earlier"; under "> > " the shorter "> PS" still becomes "PS". Text behind the
        // BEGIN marker is dropped. In the LF message, PGP's "secret\r\n" is written back as " >
        // secret\n", with the line end of its surroundings.
        std::string message, pgpReads, quoted;
        bool told;
    } cases[] = {
        {"mutt's quoting, an empty line as a bare >",
         "On Monday, JD wrote:\r\n> -----BEGIN PGP MESSAGE-----\r\n>\r\n> hQEMA1234\r\n"
         "> -----END PGP MESSAGE-----\r\n\r\nMy answer.\r\n",
         "On Monday, JD wrote:\r\n-----BEGIN PGP MESSAGE-----\r\n\r\nhQEMA1234\r\n"
         "-----END PGP MESSAGE-----\r\n\r\nMy answer.\r\n",
         "On Monday, JD wrote:\r\n > secret\r\n\r\nMy answer.\r\n", false},
        {"initials, text behind the marker, LF line ends",
         " JD> -----BEGIN PGP MESSAGE----- trailing\n JD> Version: 2.6.2\n JD>\n JD> hQ\n"
         " JD> -----END PGP MESSAGE-----\nPS\n",
         "-----BEGIN PGP MESSAGE-----\nVersion: 2.6.2\n\nhQ\n-----END PGP MESSAGE-----\nPS\n",
         " > secret\nPS\n", false},
        {"a signed block keeps the quote marks of its own text",
         "> -----BEGIN PGP SIGNED MESSAGE-----\r\n> Hash: SHA256\r\n> \r\n> > earlier\r\n"
         "> if a > b\r\n> - -----END PGP MESSAGE\r\n> -----BEGIN PGP SIGNATURE-----\r\n>\r\n"
         "> iQA\r\n> -----END PGP SIGNATURE-----\r\n-- \r\nme\r\n",
         "-----BEGIN PGP SIGNED MESSAGE-----\r\nHash: SHA256\r\n\r\n> earlier\r\n"
         "if a > b\r\n- -----END PGP MESSAGE\r\n-----BEGIN PGP SIGNATURE-----\r\n\r\n"
         "iQA\r\n-----END PGP SIGNATURE-----\r\n-- \r\nme\r\n",
         " > secret\r\n-- \r\nme\r\n", false},
        {"no END line: unquoted to the end",
         "Bob wrote:\r\n> > -----BEGIN PGP MESSAGE-----\r\n> > hQEMA\r\n> PS\r\n",
         "Bob wrote:\r\n-----BEGIN PGP MESSAGE-----\r\nhQEMA\r\nPS\r\n", " > secret\r\n", true},
        {"text in front of the marker is no quoting",
         "Key: -----BEGIN PGP MESSAGE-----\r\nhQ\r\n-----END PGP MESSAGE-----\r\n",
         "Key: -----BEGIN PGP MESSAGE-----\r\nhQ\r\n-----END PGP MESSAGE-----\r\n", " > secret\r\n",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PgpFixture f;
        WriteFile(kMessage, c.message);
        f.PgpWrites("secret\r\n");
        // The note on a block without its END line waits for Enter.
        if (c.told) f.t.backend.Type("\r");
        DecryptMessage(f.t.state);
        // With the Enter queued only for `told`, this shows that the note came up there; in the
        // other cases a wait would have thrown for want of a key.
        EXPECT_EQ(f.t.backend.KeysLeft(), 0u);
        ASSERT_EQ(f.snapshots.size(), 1u);
        EXPECT_EQ(f.snapshots[0].workFile, c.pgpReads);
        EXPECT_EQ(ReadFile(kMessage), c.quoted);
        // The full listing also catches a leftover copy under a name the test does not know, which
        // a check for TOLMA.TMP alone would miss.
        EXPECT_EQ(FilesHere(), std::vector<std::string>{kMessage});
    }
}

// The unquoted copy never outlives a D that did not decrypt: the reply
// comes back byte for byte.
TEST(DecryptMessage, AQuotedReplyThatIsNotDecryptedComesBackAsItWas) {
    const std::string reply =
        "JD wrote:\r\n> -----BEGIN PGP MESSAGE-----\r\n> hQ\r\n> -----END PGP MESSAGE-----\r\n";
    const struct {
        const char* name;
        std::function<void(PgpFixture&)> pgp;
    } cases[] = {
        {"PGP fails", [](PgpFixture& f) { f.PgpWrites("part", 11); }},
        {"PGP writes nothing", [](PgpFixture& f) { f.PgpEnds(0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PgpFixture f;
        WriteFile(kMessage, reply);
        c.pgp(f);
        // Meant for the error report when PGP fails. The run that writes nothing may leave it
        // unread, so this test does not check KeysLeft.
        f.t.backend.Type("\r");
        DecryptMessage(f.t.state);
        ASSERT_EQ(f.snapshots.size(), 1u);
        // The work file lacks the quote prefixes, so moving it back would not restore the reply;
        // its original bytes have to be held until the decryption has succeeded.
        EXPECT_EQ(
            f.snapshots[0].workFile,
            "JD wrote:\r\n-----BEGIN PGP MESSAGE-----\r\nhQ\r\n-----END PGP MESSAGE-----\r\n");
        EXPECT_EQ(ReadFile(kMessage), reply);
        EXPECT_EQ(FilesHere(), std::vector<std::string>{kMessage});
    }
}

// A message whose armour marker stands on line `markerLine`.
std::string MessageWithMarkerOn(int markerLine, const std::string& prefix = "") {
    std::string text;
    for (int i = 1; i < markerLine; ++i) text += "line " + std::to_string(i) + "\r\n";
    text += prefix + "-----BEGIN PGP MESSAGE-----\r\n";
    text += prefix + "hQEMA1234\r\n" + prefix + "-----END PGP MESSAGE-----\r\n";
    return text;
}

TEST(DetectEncrypted, MarkerOnLineTwentyIsFoundLineTwentyOneIsNot) {
    {
        PgpFixture f;
        WriteFile(kMessage, MessageWithMarkerOn(20, " > "));
        // Answering no is enough: the key is read only if the question comes up, and PGP need not
        // run.
        f.t.backend.Type("n");
        DetectEncrypted(f.t.state);
        EXPECT_EQ(f.t.backend.KeysLeft(), 0u);  // the question was asked
    }
    {
        PgpFixture f;
        WriteFile(kMessage, MessageWithMarkerOn(21));
        DetectEncrypted(f.t.state);  // no key given: asking would throw
        EXPECT_TRUE(f.t.backend.runs.empty());
        EXPECT_EQ(ReadFile(kMessage), MessageWithMarkerOn(21));
    }
}

TEST(DetectEncrypted, QuestionTextAndItsKeys) {
    PgpFixture f;
    WriteFile(kMessage, MessageWithMarkerOn(1));
    EXPECT_THROW(DetectEncrypted(f.t.state), test::OutOfKeys);
    EXPECT_EQ(f.t.Text(1, 1, 38), "Message is encrypted, Decrypt? <Y/n>  ");
    EXPECT_EQ(f.t.Attr(1, 1), kGrey);
    // The question's first 31 cells end with the blank behind "Decrypt?", which puts "<" in column
    // 32 and "Y" in column 33.
    EXPECT_EQ(f.t.Attr(32, 1), kWhite);  // <
    EXPECT_EQ(f.t.Attr(33, 1), kGrey);   // Y
}

TEST(DetectEncrypted, NoAnswerLeavesTheMessageUntouched) {
    PgpFixture f;
    const std::string message = MessageWithMarkerOn(3, " JD> ");
    WriteFile(kMessage, message);
    // Ignored keys first, among them an extended key whose scan code is 'N'.
    f.t.backend.Type("x");
    f.t.backend.Extended('N');
    f.t.backend.Type("n");
    DetectEncrypted(f.t.state);
    EXPECT_TRUE(f.t.backend.runs.empty());
    EXPECT_EQ(ReadFile(kMessage), message);
    // The question takes 38 cells, so forty blanks show that it was cleared.
    EXPECT_EQ(f.t.Text(1, 1, 40), std::string(40, ' '));
}

TEST(DetectEncrypted, YesOrEnterStripsTheQuotingAndDecrypts) {
    // Enter counts as yes, matching the capital Y in the question.
    for (const char* key : {"y", "\r"}) {
        SCOPED_TRACE(key[0] == 'y' ? "Y" : "Enter");
        PgpFixture f;
        WriteFile(kMessage,
                  "Hi there\r\n"
                  "A test\r\n"
                  " JD> -----BEGIN PGP MESSAGE----- trailing\r\n"
                  " JD> Version: 2.6.2\r\n"
                  " JD> \r\n"
                  " JD> hQEMA1234\r\n"
                  " JD> -----END PGP MESSAGE-----\r\n"
                  "A footer\r\n");
        f.PgpWrites("secret\r\n");
        f.t.backend.Type(key);
        DetectEncrypted(f.t.state);
        ASSERT_EQ(f.snapshots.size(), 1u);
        EXPECT_EQ(f.snapshots[0].workFile,
                  "Hi there\r\n"
                  "A test\r\n"
                  "-----BEGIN PGP MESSAGE-----\r\n"
                  "Version: 2.6.2\r\n"
                  "\r\n"
                  "hQEMA1234\r\n"
                  "-----END PGP MESSAGE-----\r\n"
                  "A footer\r\n");
        // Only the armour block was unquoted and then replaced.
        EXPECT_EQ(ReadFile(kMessage), "Hi there\r\nA test\r\n > secret\r\nA footer\r\n");
        EXPECT_FALSE(Exists("TOLMA.TMP"));
    }
}

TEST(DetectEncrypted, FailedOrEmptyDecryptionRestoresTheMessageAsItCame) {
    const std::string message = MessageWithMarkerOn(2, " JD> ");
    struct Case {
        const char* name;
        std::function<void(PgpFixture&)> pgp;
        // "y" answers the question and "\r" leaves the error report. The run that writes nothing
        // has no report, so an Enter there would stay in the queue and fail the KeysLeft check.
        const char* keys;
    } cases[] = {
        {"PGP fails", [](PgpFixture& f) { f.PgpEnds(1); }, "y\r"},
        {"PGP fails after writing", [](PgpFixture& f) { f.PgpWrites("part", 1); }, "y\r"},
        {"PGP cannot start",
         [](PgpFixture& f) {
             f.effect = [](const test::ChildRun&) { return ChildResult{false, 2, 0}; };
         },
         "y\r"},
        {"PGP writes nothing", [](PgpFixture& f) { f.PgpEnds(0); }, "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PgpFixture f;
        WriteFile(kMessage, message);
        c.pgp(f);
        f.t.backend.Type(c.keys);
        DetectEncrypted(f.t.state);
        EXPECT_EQ(f.t.backend.runs.size(), 1u);
        // PGP was given the unquoted block, yet the " JD> " prefixes must be back: the restored
        // file is the message as it came, not the work file.
        EXPECT_EQ(ReadFile(kMessage), message);
        EXPECT_FALSE(Exists("TOLMA.TMP"));
        EXPECT_EQ(f.t.backend.KeysLeft(), 0u);
    }
}

}  // namespace
}  // namespace tolma
