#include "pgp/key_ops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "base/run_time_error.h"
#include "pgp_fixture.h"

namespace tolma {
namespace {

using test::Exists;
using test::kMessage;
using test::kOriginal;
using test::PgpFixture;
using test::ReadFile;
using test::WriteFile;

// The lines end in a bare LF, so the tests can tell that appending converts them to CR LF, while a
// key file left in place still has its LF.
constexpr const char* kKeyBlock =
    "-----BEGIN PGP PUBLIC KEY BLOCK-----\n"
    "\n"
    "mQENBGsna\n"
    "-----END PGP PUBLIC KEY BLOCK-----\n";

// The lambda copies the text and the status because it runs later, inside the operation, when this
// function's parameters are gone. The key file is written whatever the status is, so a failed run
// can leave one behind too.
void PgpWritesKeyFile(PgpFixture& f, std::string text, std::uint16_t status = 0) {
    f.effect = [text, status](const test::ChildRun&) {
        WriteFile("TOLMA.ASC", text);
        return ChildResult{true, 0, status};
    };
}

TEST(AppendPublicKey, AppendsTheKeyOnLinesOfItsOwnAndDeletesTheKeyFile) {
    PgpFixture f;
    PgpWritesKeyFile(f, kKeyBlock);
    AppendPublicKey(f.t.state);
    // A CR LF goes between the old text and the key's first line, as in the next test, where the
    // text has no line end of its own.
    EXPECT_EQ(ReadFile(kMessage), std::string(kOriginal) +
                                      "\r\n"
                                      "-----BEGIN PGP PUBLIC KEY BLOCK-----\r\n"
                                      "\r\n"
                                      "mQENBGsna\r\n"
                                      "-----END PGP PUBLIC KEY BLOCK-----\r\n");
    EXPECT_FALSE(Exists("TOLMA.ASC"));
}

// The three 0x1A marks are overwritten and not put back at the new end. Of the key line's 120
// characters the first 100 are kept; the other 20 are dropped, not wrapped to a second line.
TEST(AppendPublicKey, WritesAtTheEndOfFileMarkAndCutsKeyLinesAtOneHundred) {
    PgpFixture f;
    WriteFile(kMessage, "text\x1A\x1A\x1A");
    PgpWritesKeyFile(f, std::string(120, 'k') + "\r\n");
    AppendPublicKey(f.t.state);
    EXPECT_EQ(ReadFile(kMessage), "text\r\n" + std::string(100, 'k') + "\r\n");
}

TEST(AppendPublicKey, FailureLeavesTheKeyFileAndTheMessage) {
    PgpFixture f;
    PgpWritesKeyFile(f, kKeyBlock, 1);
    // Answers the error report's wait for Enter; with no key queued the call would end in
    // OutOfKeys before the files could be compared.
    f.t.backend.Type("\r");
    AppendPublicKey(f.t.state);
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
    EXPECT_EQ(ReadFile("TOLMA.ASC"), kKeyBlock);
}

TEST(AppendPublicKey, AMessageFileKilledBeforehandIsARunTimeErrorNotANewFile) {
    PgpFixture f;
    std::remove(kMessage);
    PgpWritesKeyFile(f, kKeyBlock);
    try {
        AppendPublicKey(f.t.state);
        // Reached only if nothing was thrown. It records the failure without leaving the test, so
        // the check for a newly created message below still runs.
        ADD_FAILURE() << "the key was appended to no message";
    } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number, 2);
    }
    EXPECT_FALSE(Exists(kMessage));
}

TEST(AppendPublicKey, SuccessWithoutKeyFileChangesNothing) {
    PgpFixture f;
    AppendPublicKey(f.t.state);
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
}

// The quoted line holding only the prefix must become an empty line, since armour needs one
// between its Version header and the key data. The prefixes go from the copy alone. The expected
// text also pins what the lines around the block become: the first arrives as "key:" and the last
// as "line".
TEST(AdoptKeys, HandsPgpTheQuotedKeyBlockWithoutPrefixesInAPrivateCopy) {
    PgpFixture f;
    const std::string message =
        "JD> Here is my key:\r\n"
        " JD> -----BEGIN PGP PUBLIC KEY BLOCK-----\r\n"
        " JD> Version: 2.6.3ia\r\n"
        " JD>\r\n"
        " JD> mQCNAzPuvl0\r\n"
        " JD> -----END PGP PUBLIC KEY BLOCK-----\r\n"
        "I am a line\r\n";
    WriteFile(kMessage, message);
    AdoptKeys(f.t.state);
    ASSERT_EQ(f.snapshots.size(), 1u);
    EXPECT_EQ(f.snapshots[0].workFile,
              "key:\r\n"
              "-----BEGIN PGP PUBLIC KEY BLOCK-----\r\n"
              "Version: 2.6.3ia\r\n"
              "\r\n"
              "mQCNAzPuvl0\r\n"
              "-----END PGP PUBLIC KEY BLOCK-----\r\n"
              "line\r\n");
    // Readable and writable by the owner only, because the copy holds text from the message.
    EXPECT_EQ(f.snapshots[0].workFileMode, 0600u);
    // The copy is written after the separator row: point B.
    EXPECT_EQ(f.snapshots[0].row3, std::string(80, '\xC4'));
    EXPECT_EQ(ReadFile(kMessage), message);
    EXPECT_FALSE(Exists("TOLMA.TMP"));
}

TEST(AdoptKeys, CopyIsDeletedAfterAFailureToo) {
    PgpFixture f;
    f.PgpEnds(1);
    f.t.backend.Type("\r");
    AdoptKeys(f.t.state);
    EXPECT_FALSE(Exists("TOLMA.TMP"));
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
}

TEST(AdoptKeys, EmptyMessageGivesAnEmptyCopy) {
    PgpFixture f;
    WriteFile(kMessage, "");
    AdoptKeys(f.t.state);
    ASSERT_EQ(f.snapshots.size(), 1u);
    // An empty workFile alone could also mean that there was no file; this shows that PGP was
    // handed one of length zero.
    EXPECT_TRUE(f.snapshots[0].workFileExisted);
    EXPECT_EQ(f.snapshots[0].workFile, "");
}

// A test backend that lets the test read the screen during a pause.
struct PeekingBackend : test::TestBackend {
    // Called after the base class has recorded the pause, while the notice is still on the screen.
    // Left empty, it is skipped.
    std::function<void()> onDelay;
    void Delay(int milliseconds) override {
        TestBackend::Delay(milliseconds);
        if (onDelay) onDelay();
    }
};

// Builds its own console and state in a bare scratch directory so that no message file exists. The
// notice is gone when AdoptKeys returns, so its rows are copied during the pause and compared
// afterwards.
TEST(AdoptKeys, WithoutAMessageFileSaysSoAndRunsNothing) {
    test::ScratchDir dir;
    PeekingBackend backend;
    Console console(backend, Edition::Dos);
    RunState state(console);
    state.MessageFileName = kMessage;
    std::string row1, row2;
    std::uint8_t attrM = 0, attrEssage = 0, attrBang = 0;
    backend.onDelay = [&] {
        row1 = std::string(console.screen().RowText(1));
        row2 = std::string(console.screen().RowText(2)).substr(0, 36);
        attrM = console.screen().At(1, 2).attr;
        attrEssage = console.screen().At(2, 2).attr;
        attrBang = console.screen().At(23, 2).attr;
    };
    AdoptKeys(state);
    EXPECT_TRUE(backend.runs.empty());
    EXPECT_EQ(backend.delays, std::vector<int>{1500});
    EXPECT_EQ(row1, std::string(80, ' '));
    EXPECT_EQ(row2, "Message file is empty! Aborting.    ");
    // The first letter is the bright form of the colour of the rest: 0x09 is 0x01 with the
    // intensity bit 0x08 set.
    EXPECT_EQ(attrM, 0x09);
    EXPECT_EQ(attrEssage, 0x01);
    EXPECT_EQ(attrBang, 0x07);
    EXPECT_EQ(console.screen().RowText(2).substr(0, 10), std::string(10, ' '));
    EXPECT_FALSE(Exists(kMessage));
}

TEST(ViewKeyring, WaitsForEnterUnderASecondSeparatorBeforeAnyReport) {
    PgpFixture f;
    f.PgpEnds(1);
    // No key: the view stops at its own wait, before the error report.
    EXPECT_THROW(ViewKeyring(f.t.state), test::OutOfKeys);
    EXPECT_EQ(f.t.Text(1, 4, 80), std::string(80, '\xC4'));
    EXPECT_EQ(f.t.Attr(1, 4), 0x09);
    EXPECT_EQ(f.t.Text(1, 25, 27), std::string(27, ' '));
    EXPECT_EQ(f.t.Text(28, 25, 25), "Press <ENTER> To Continue");
    EXPECT_EQ(f.t.Attr(28, 25), 0x0F);
    // The text starts at column 28, so column 34 is the "<", in normal grey, and column 35 the "E"
    // of ENTER, in bright white.
    EXPECT_EQ(f.t.Attr(34, 25), 0x07);
    EXPECT_EQ(f.t.Attr(35, 25), 0x0F);
    EXPECT_TRUE(f.t.backend.delays.empty());
}

// The first wait ignores "a" and ends at Enter; the report then finds no key and throws while it
// is on the screen. If any key ended the first wait, Enter would end the report and nothing would
// be thrown.
TEST(ViewKeyring, FailureReportFollowsTheSecondEnter) {
    PgpFixture f;
    f.PgpEnds(1);
    f.t.backend.Type("a\r");
    EXPECT_THROW(ViewKeyring(f.t.state), test::OutOfKeys);
    EXPECT_EQ(f.t.Text(1, 1, 22), "PGP Reported error #1.");
}

// The prompt's 23 cells fill columns 21 to 43, the brackets stand at 44 and 65, and the 20 cells
// between them hold the name. Typed letters and the filler after them differ in colour, hence the
// checks at 45 and 47.
TEST(RemoveKey, PromptCellsAndTheNameAsTyped) {
    PgpFixture f;
    f.t.backend.Type("bo");
    EXPECT_THROW(RemoveKey(f.t.state), test::OutOfKeys);
    EXPECT_EQ(f.t.Text(21, 22, 23), "Enter Name To Remove:  ");
    EXPECT_EQ(f.t.Attr(21, 22), 0x0F);
    EXPECT_EQ(f.t.Text(44, 22, 1), "[");
    EXPECT_EQ(f.t.Attr(44, 22), 0x07);
    EXPECT_EQ(f.t.Text(65, 22, 1), "]");
    EXPECT_EQ(f.t.Text(45, 22, 20), "bo" + std::string(18, '\xFE'));
    EXPECT_EQ(f.t.Attr(45, 22), 0x05);
    EXPECT_EQ(f.t.Attr(47, 22), 0x09);
}

TEST(RemoveKey, EmptyNameRunsNothing) {
    PgpFixture f;
    f.t.backend.Type("\r");
    RemoveKey(f.t.state);
    EXPECT_TRUE(f.t.backend.runs.empty());
    EXPECT_EQ(f.t.Text(21, 22, 40), std::string(40, ' '));
}

TEST(RevokeKey, PromptCells) {
    PgpFixture f;
    EXPECT_THROW(RevokeKey(f.t.state), test::OutOfKeys);
    EXPECT_EQ(f.t.Text(21, 22, 47), "Enter \"IAGREE\" To PREMENANTLY Revoke Your Key: ");
    EXPECT_EQ(f.t.Text(68, 22, 1), "[");
    EXPECT_EQ(f.t.Text(69, 22, 6), std::string(6, '\xFE'));
    EXPECT_EQ(f.t.Text(75, 22, 1), "]");
}

// A seventh character is dropped, so "iagreex" is read as "iagree" and runs. "I AGREE" is cut to
// "I AGRE" by the same limit and does not match, as the blank counts. No key may be left over,
// which shows that Enter was consumed in the refused cases as well.
TEST(RevokeKey, OnlyIagreeInAnyCaseRuns) {
    const struct {
        const char* typed;
        bool runs;
    } cases[] = {
        {"IAGREE\r", true}, {"iagree\r", true}, {"iagreex\r", true},  // the field holds 6
        {"IAGRE\r", false}, {"\r", false},      {"I AGREE\r", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        PgpFixture f;
        f.t.backend.Type(c.typed);
        RevokeKey(f.t.state);
        EXPECT_EQ(f.t.backend.runs.size(), c.runs ? 1u : 0u);
        EXPECT_EQ(f.t.backend.KeysLeft(), 0u);
    }
}

// Unlike RemoveKey with an empty name, which blanks its prompt, a refusal leaves the prompt's
// cells on the screen.
TEST(RevokeKey, RefusalEndsAtOnceLeavingThePrompt) {
    PgpFixture f;
    f.t.backend.Type("no\r");
    RevokeKey(f.t.state);
    EXPECT_EQ(f.t.Text(21, 22, 5), "Enter");
}

}  // namespace
}  // namespace tolma
