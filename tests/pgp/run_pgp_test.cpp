#include "pgp/run_pgp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "pgp/key_ops.h"
#include "pgp/message_ops.h"
#include "pgp_fixture.h"

namespace tolma {
namespace {

using test::PgpFixture;

struct CommandCase {
    const char* operation;
    const char* keys;  // typed before the operation runs
    std::function<void(RunState&)> run;
    const char* shown;  // row 2 while PGP runs
    // What PGP receives, in order and letter case; unlike in `shown`, names carry no quotes here.
    std::vector<std::string> args;
};

TEST(RunPgp, EachOperationShowsAndRunsItsCommandLine) {
    const CommandCase cases[] = {
        {"SignMessage",
         "",
         [](RunState& s) { SignMessage(s); },
         "/opt/pgp/pgp -STA TOLMA.TMP -U \"JOHN DOE\" -O MSG.TXT",
         {"-STA", "TOLMA.TMP", "-U", "JOHN DOE", "-O", "MSG.TXT"}},
        {"EncryptMessage",
         "alice\r",
         [](RunState& s) { EncryptMessage(s, 27, 22); },
         "/opt/pgp/pgp -eatw TOLMA.TMP \"alice\" -u \"JOHN DOE\" -o MSG.TXT",
         {"-eatw", "TOLMA.TMP", "alice", "-u", "JOHN DOE", "-o", "MSG.TXT"}},
        {"EncryptSignMessage",
         "Alice B\r",
         [](RunState& s) { EncryptSignMessage(s, 27, 22); },
         // It signs as the configured user, as Encrypt names it.
         "/opt/pgp/pgp -eastw TOLMA.TMP \"Alice B\" -u \"JOHN DOE\" -O MSG.TXT",
         {"-eastw", "TOLMA.TMP", "Alice B", "-u", "JOHN DOE", "-O", "MSG.TXT"}},
        {"DecryptMessage",
         "",
         [](RunState& s) { DecryptMessage(s); },
         "/opt/pgp/pgp TOLMA.TMP -o MSG.TXT -U \"JOHN DOE\"",
         {"TOLMA.TMP", "-o", "MSG.TXT", "-U", "JOHN DOE"}},
        {"AppendPublicKey",
         "",
         [](RunState& s) { AppendPublicKey(s); },
         "/opt/pgp/pgp -kxa \"JOHN DOE\" TOLMA.ASC",
         {"-kxa", "JOHN DOE", "TOLMA.ASC"}},
        {"AdoptKeys",
         "",
         [](RunState& s) { AdoptKeys(s); },
         "/opt/pgp/pgp -ka TOLMA.TMP",
         {"-ka", "TOLMA.TMP"}},
        {"ViewKeyring", "\r", [](RunState& s) { ViewKeyring(s); }, "/opt/pgp/pgp -kvm", {"-kvm"}},
        {"RemoveKey",
         "bob smith\r",
         [](RunState& s) { RemoveKey(s); },
         "/opt/pgp/pgp -kr \"bob smith\"",
         {"-kr", "bob smith"}},
        {"EditSecretKey",
         "",
         [](RunState& s) { EditSecretKey(s); },
         "/opt/pgp/pgp -ke \"JOHN DOE\"",
         {"-ke", "JOHN DOE"}},
        {"GenerateKeyPair",
         "",
         [](RunState& s) { GenerateKeyPair(s); },
         "/opt/pgp/pgp -kg",
         {"-kg"}},
        {"RevokeKey",
         "iagree\r",
         [](RunState& s) { RevokeKey(s); },
         "/opt/pgp/pgp -kd \"JOHN DOE\"",
         {"-kd", "JOHN DOE"}},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.operation);
        PgpFixture f;
        f.t.backend.Type(c.keys);
        c.run(f.t.state);
        ASSERT_EQ(f.t.backend.runs.size(), 1u);
        EXPECT_EQ(f.t.backend.runs[0].path, "/opt/pgp/pgp");
        EXPECT_EQ(f.t.backend.runs[0].args, c.args);
        EXPECT_EQ(f.snapshots[0].row2, c.shown);
        EXPECT_EQ(f.t.backend.KeysLeft(), 0u);
        // Every operation leaves the screen cleared.
        EXPECT_EQ(f.t.Text(1, 1, 80), std::string(80, ' '));
        EXPECT_EQ(f.t.Text(1, 2, 80), std::string(80, ' '));
    }
}

TEST(RunPgp, HeadingSeparatorRowAndCursorWherePgpBegins) {
    PgpFixture f;
    EditSecretKey(f.t.state);
    ASSERT_EQ(f.snapshots.size(), 1u);
    const auto& s = f.snapshots[0];
    EXPECT_EQ(s.row3, std::string(80, '\xC4'));
    EXPECT_EQ(s.row3Attr, 0x09);
    // Column 1 of row 4, directly below the separator, so PGP's output does not overwrite the
    // command line.
    EXPECT_EQ(s.cursorColumn, 1);
    EXPECT_EQ(s.cursorRow, 4);
}

TEST(RunPgp, HeadingAndCommandLineColours) {
    PgpFixture f;
    Screen* screen = &f.t.screen();
    std::string heading;
    std::uint8_t headingAttr = 0, lineAttr = 0;
    // The snapshot does not keep row 1 or the attributes of row 2, so this `effect` reads them
    // itself while PGP is supposedly running.
    f.effect = [&](const test::ChildRun&) {
        heading = std::string(screen->RowText(1).substr(0, 28));
        headingAttr = screen->At(1, 1).attr;
        lineAttr = screen->At(1, 2).attr;
        return ChildResult{true, 0, 0};
    };
    GenerateKeyPair(f.t.state);
    EXPECT_EQ(heading, "Executing External Program: ");
    EXPECT_EQ(headingAttr, 0x0E);
    EXPECT_EQ(lineAttr, 0x07);
}

// A record that names no PGP directory (an empty one, or the lone separator
// an earlier first run stored) runs the PGP that came with the program: for
// the test programs, which run from the build tree, the checkout's shim.
TEST(RunPgp, APgpPathNamingNoDirectoryRunsTheShimThatCameWithTheProgram) {
    const std::string shim = std::string(TOLMA_TEST_SOURCE_DIR) + "/tools/pgp2/pgp";
    for (const char* pgpPath : {"", "/"}) {
        SCOPED_TRACE(pgpPath);
        PgpFixture f;
        f.t.state.config.PgpPath = pgpPath;
        GenerateKeyPair(f.t.state);
        ASSERT_EQ(f.t.backend.runs.size(), 1u);
        EXPECT_EQ(f.t.backend.runs[0].path, shim);
        EXPECT_EQ(f.snapshots[0].row2, shim + " -kg");
        // The record keeps what it held.
        EXPECT_EQ(f.t.state.config.PgpPath, pgpPath);
    }
}

// The tail limits cut what row 2 shows; PGP gets every argument whole, the
// message file name above all, however long (here beyond both limits).
TEST(RunPgp, LongTailsAreCutOnScreenOnlyAndReachPgpWhole) {
    for (std::size_t length : {60u, 300u}) {
        SCOPED_TRACE(length);
        PgpFixture f;
        f.t.state.config.PgpPath = "./";
        // A long name is a path through folders: no one name part of it may
        // pass the host's limit, or the message could not be moved for PGP.
        std::string message;
        while (message.size() + 40 < length) message += std::string(29, 'd') + "/";
        std::filesystem::create_directories(message.empty() ? "." : message);
        message += std::string(length - message.size(), 'm');
        f.t.state.MessageFileName = message;
        test::WriteFile(message, "x\r\n");
        f.t.state.config.UserName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        DecryptMessage(f.t.state);
        SignMessage(f.t.state);
        ASSERT_EQ(f.t.backend.runs.size(), 2u);
        const std::vector<std::string> decrypt = {"TOLMA.TMP", "-o", message, "-U",
                                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"};
        EXPECT_EQ(f.t.backend.runs[0].args, decrypt);
        EXPECT_EQ(f.t.backend.runs[1].args[5], message);
        // Row 2 holds the first 80 characters of "./pgp " and the tail cut
        // at 100; the rest wrapped to row 3, where the separator row covers
        // it.
        const std::string tail =
            "TOLMA.TMP -o " + message + " -U \"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789\"";
        std::string shown = ("./pgp " + tail.substr(0, 100)).substr(0, 80);
        while (shown.back() == ' ') shown.pop_back();  // as the snapshot keeps it
        EXPECT_EQ(f.snapshots[0].row2, shown);
    }
}

TEST(PgpErrorReport, ShowsTheStatusInWhiteAndWaitsForEnter) {
    PgpFixture f;
    f.PgpEnds(1);
    // No key given: the report stops at its wait for Enter, where the test
    // reads the screen.
    EXPECT_THROW(EditSecretKey(f.t.state), test::OutOfKeys);
    // The report waits two seconds once before it clears PGP's output from the screen.
    EXPECT_EQ(f.t.backend.delays, std::vector<int>{2000});
    EXPECT_EQ(f.t.Text(1, 1, 23), "PGP Reported error #1. ");
    EXPECT_EQ(f.t.Attr(1, 1), 0x07);
    // Column 21 is the digit of the status and column 22 the full stop after it; the prompt in row
    // 3 likewise sets just the word ENTER in white.
    EXPECT_EQ(f.t.Attr(21, 1), 0x0F);
    EXPECT_EQ(f.t.Attr(22, 1), 0x07);
    EXPECT_EQ(f.t.Text(1, 2, 80), std::string(80, ' '));
    EXPECT_EQ(f.t.Text(1, 3, 33), "Press <ENTER> to return to TOLMA ");
    EXPECT_EQ(f.t.Attr(1, 3), 0x07);
    EXPECT_EQ(f.t.Attr(8, 3), 0x0F);
    EXPECT_EQ(f.t.Attr(13, 3), 0x07);
}

TEST(PgpErrorReport, ReturnsAfterEnterOnlyWithTheScreenCleared) {
    PgpFixture f;
    f.PgpEnds(0x0203);
    // The letter, the blank and Escape must be passed over; had one of them ended the wait,
    // KeysLeft() would not be 0.
    f.t.backend.Type("x \x1b\r");
    EditSecretKey(f.t.state);
    EXPECT_EQ(f.t.backend.KeysLeft(), 0u);
    EXPECT_EQ(f.t.Text(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(f.t.Text(1, 3, 80), std::string(80, ' '));
}

// The largest 16-bit value must print as 65535; handled as a signed number it would come out as
// -1.
TEST(PgpErrorReport, ShowsTheWholeSixteenBitStatusUnsigned) {
    PgpFixture f;
    f.PgpEnds(65535);
    EXPECT_THROW(GenerateKeyPair(f.t.state), test::OutOfKeys);
    EXPECT_EQ(f.t.Text(1, 1, 27), "PGP Reported error #65535. ");
}

// When `effect` reports that PGP did not start, the number shown is the launch error 2, not the
// exit status, which is 0 here. The additional line in row 2 moves the prompt from row 3 down to
// row 4.
TEST(PgpErrorReport, PgpThatCannotStartShowsTheLaunchErrorNumber) {
    PgpFixture f;
    f.effect = [](const test::ChildRun&) { return ChildResult{false, 2, 0}; };
    EXPECT_THROW(GenerateKeyPair(f.t.state), test::OutOfKeys);
    EXPECT_EQ(f.t.Text(1, 1, 23), "PGP Reported error #2. ");
    EXPECT_EQ(f.t.Text(1, 2, 26), "PGP could not be started. ");
    EXPECT_EQ(f.t.Text(1, 4, 32), "Press <ENTER> to return to TOLMA");
}

TEST(PgpErrorReport, KeyOperationFailureLeavesTheMessageAlone) {
    PgpFixture f;
    f.PgpEnds(1);
    f.t.backend.Type("\r");
    EditSecretKey(f.t.state);
    EXPECT_EQ(test::ReadFile(test::kMessage), test::kOriginal);
}

// A key operation does not move the message away, so a TOLMA.TMP lying about is not its backup.
// Putting it back after the failure would overwrite the message with "stray".
TEST(PgpErrorReport, StrayWorkFileNeverReplacesTheMessageAfterAKeyOperation) {
    for (Edition edition : {Edition::Dos, Edition::Win32}) {
        SCOPED_TRACE(edition == Edition::Dos ? "DOS" : "Win32");
        PgpFixture f(edition);
        test::WriteFile("TOLMA.TMP", "stray");
        f.PgpEnds(1);
        f.t.backend.Type("\r");
        GenerateKeyPair(f.t.state);
        EXPECT_EQ(test::ReadFile(test::kMessage), test::kOriginal);
    }
}

}  // namespace
}  // namespace tolma
