/*
 * Plays scripted keys into FirstRunDialog and compares the screen cells, colours, cursor,
 * resulting record and written file. The dialog asks one opening question and then eleven prompts,
 * each on a screen of its own. When the script runs out, the next key read throws OutOfKeys and
 * leaves the screen as it stood, so the number of keys typed chooses the screen a test looks at.
 * Text prompts end with Enter, while the opening question and the two key questions take a single
 * key. A script with one Enter too many or too few therefore shifts all later answers.
 */
#include "config/first_run_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "base/run_time_error.h"
#include "config/config_codec.h"
#include "config/config_file.h"
#include "config/setup_screen.h"
#include "config_test_support.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::TestRun;

std::string Row(const TestRun& run, int row) {
    return std::string(run.console.screen().RowText(row));
}

// A row's 80 cells for a text written from column 1; a longer prompt wraps and
// its last character is then covered by the field's bracket.
std::string Padded(std::string text) {
    // The resize cuts as well as pads. The tagline prompt has 81 characters, so its closing colon
    // is dropped here, just as the bracket in column 1 of row 3 covers it on the screen.
    text.resize(80, ' ');
    return text;
}

// The prompts as they show on row 2, one per question, in order.
const char* const kPrompts[] = {
    "Enter Your Username (The name used in your PGP key):",
    "Enter The Path To PGP:",
    "Enter The Path And Name Of Your External Editor:",
    "Enter The Path/Filename Of Your Default Signature File (ENTER to disable):",
    "Append PID, TEAR, BOTH, or NONE To Messages? ",
    "Enter The Path/Name Of External File Viewer (ENTER To Use Internal Viewer):",
    "Auto-Detect/Decrypt Encrypted Messages? (Y/n) ",
    "Enter The Path/Filename Of Your Default Tagline File (ENTER To Disable Taglines):",
    "Enter The Path/Name Of Your After Edit Utility (ENTER to disable):",
    "Enter The Path Where Your Tagfiles/Sigfiles Are Stored (ENTER To Abort):",
    "Enter The Path/Name Of Your Spell Checker (ENTER to disable):",
};
// Runs parallel to kPrompts: entries 4 and 6, the kludge line and auto-detection, are answered by
// one key and have no input field. A prompt added or moved there needs the same change here.
constexpr bool kKeyQuestion[] = {false, false, false, false, true, false,
                                 true,  false, false, false, false};

// Row 5 of every screen of the dialog names the file it writes: the label
// in grey, the full path in white.
void ExpectConfigFileLine(const TestRun& run, const std::string& path) {
    // The label with its trailing blank takes 13 cells, so column 14 is the first cell of the path
    // and the place where the colour changes.
    EXPECT_EQ(Row(run, 4), std::string(80, ' '));
    EXPECT_EQ(Row(run, 5), Padded("Config File: " + path));
    EXPECT_EQ(run.Attr(1, 5), 0x07);
    EXPECT_EQ(run.Attr(14, 5), 0x0F);
}

TEST(FirstRunDialog, TheOpeningQuestionAndEachPromptAtTheirCells) {
    test::ScratchDir dir;
    {
        TestRun run;
        // Named as typed after /C: the screen shows where that is.
        run.state.ConfigFileName = "TOLMA.CFG";
        // No key has been typed, so the dialog stops at its first read with the opening question
        // still on the screen.
        EXPECT_THROW(FirstRunDialog(run.state), test::OutOfKeys);
        EXPECT_EQ(Row(run, 2), Padded("Config file not found, create? (Y/n) "));
        EXPECT_EQ(run.Attr(1, 2), 0x09);   // C
        EXPECT_EQ(run.Attr(2, 2), 0x01);   // onfig
        EXPECT_EQ(run.Attr(33, 2), 0x0F);  // Y
        EXPECT_EQ(run.Attr(34, 2), 0x07);  // /
        // The relative name has to show as a full path, so the expected text is built from the
        // scratch directory.
        ExpectConfigFileLine(run, dir / "TOLMA.CFG");
        // The answer is read after the question.
        EXPECT_EQ(run.screen().CursorColumn(), 38);
        EXPECT_EQ(run.screen().CursorRow(), 2);
    }
    for (int question = 0; question < 11; ++question) {
        SCOPED_TRACE(kPrompts[question]);
        TestRun run;
        run.state.ConfigFileName = dir / "TOLMA.CFG";
        // One Enter answers the opening question and one more each prompt before the wanted one.
        // For question 4 that makes five keys: the opening, user name, PGP path, editor and
        // signature file.
        run.backend.Type(std::string(static_cast<std::size_t>(question) + 1, '\r'));
        EXPECT_THROW(FirstRunDialog(run.state), test::OutOfKeys);
        EXPECT_EQ(Row(run, 1), std::string(80, ' '));
        EXPECT_EQ(Row(run, 2), Padded(kPrompts[question]));
        ExpectConfigFileLine(run, dir / "TOLMA.CFG");
        if (kKeyQuestion[question]) {
            EXPECT_EQ(Row(run, 3), std::string(80, ' '));
            // The cursor waits right behind the prompt, whose text ends in a blank. The kludge
            // prompt has 45 characters, so the cursor stands in column 46.
            EXPECT_EQ(run.screen().CursorColumn(),
                      1 + static_cast<int>(std::string(kPrompts[question]).size()));
            EXPECT_EQ(run.screen().CursorRow(), 2);
            continue;
        }
        // The field fills 79 of the 80 columns: a bracket in column 1, 77 filler cells in columns
        // 2 to 78 and a bracket in column 79. The cursor starts in column 2, on the first filler
        // cell.
        EXPECT_EQ(Row(run, 3), "[" + std::string(77, '\xFE') + "] ");
        EXPECT_EQ(run.Attr(1, 3), 0x07);
        EXPECT_EQ(run.Attr(2, 3), 0x01);
        EXPECT_EQ(run.Attr(78, 3), 0x01);
        EXPECT_EQ(run.Attr(79, 3), 0x07);
        EXPECT_EQ(run.screen().CursorColumn(), 2);
        EXPECT_EQ(run.screen().CursorRow(), 3);
    }
}

TEST(FirstRunDialog, ALongPathIsCutOnTheScreenOnlyKeepingItsEnd) {
    test::ScratchDir dir;
    TestRun run;
    // The path has 92 characters, so the screen drops the first 29 and the kept part starts in the
    // middle of the first directory name.
    const std::string path = "/" + std::string(40, 'a') + "/" + std::string(40, 'b') + "/TOLMA.CFG";
    run.state.ConfigFileName = path;
    EXPECT_THROW(FirstRunDialog(run.state), test::OutOfKeys);
    // 79 cells: the label, the mark and the path's last 63 characters.
    EXPECT_EQ(Row(run, 5), "Config File: ..." + path.substr(path.size() - 63) + " ");
    // The shortened form must not get back into the state, because this name is the one the file
    // is created under.
    EXPECT_EQ(run.state.ConfigFileName, path);
}

// The test programs run from the build tree, as a checkout's program does:
// Enter at the PGP question stores the checkout's PGP 2.x shim.
TEST(FirstRunDialog, EnterAtEveryQuestionWritesTheDefaultRecord) {
    test::ScratchDir dir;
    TestRun run;
    run.state.ConfigFileName = "TOLMA.CFG";
    // One key for the opening question and eleven for the prompts. The dialog is called directly
    // here, so the missing-editor screen that LoadConfig adds does not ask for a thirteenth.
    run.backend.Type(std::string(12, '\r'));
    FirstRunDialog(run.state);
    EXPECT_EQ(test::ReadFile("TOLMA.CFG"), test::AsString(test::EnterEverywhereRecord(
                                               test::CheckoutPgpDirectory(TOLMA_TEST_SOURCE_DIR))));
}

TEST(FirstRunDialog, ALoneSeparatorForPgpIsTheShimAndADirectoryIsKept) {
    const struct {
        const char* typed;
        std::string stored;
    } cases[] = {
        {"/", test::CheckoutPgpDirectory(TOLMA_TEST_SOURCE_DIR)},
        {"/usr/bin", "/usr/bin/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        test::ScratchDir dir;
        TestRun run;
        run.state.ConfigFileName = "TOLMA.CFG";
        // These two keys accept the opening question and leave the user name empty, so the typed
        // text goes to the PGP prompt.
        run.backend.Type("\r\r");
        run.backend.Type(c.typed);
        // The first of the ten ends the PGP answer, and the other nine accept the prompts that
        // follow it.
        run.backend.Type(std::string(10, '\r'));
        FirstRunDialog(run.state);
        EXPECT_EQ(run.state.config.PgpPath, c.stored);
    }
}

TEST(FirstRunDialog, DecliningEndsWithCode3BeforeAnyOtherScreenAndWritesNothing) {
    for (const char* no : {"n", "N"}) {
        test::ScratchDir dir;
        TestRun run;
        run.state.ConfigFileName = "TOLMA.CFG";
        // The x and q are no valid answers and must be skipped without ending the question. The
        // Enter at the end is there to be left over.
        run.backend.Type(std::string("xq") + no + "\r");
        try {
            FirstRunDialog(run.state);
            // Without this a dialog that simply returned would pass, as the exit code is only
            // checked in the handler.
            ADD_FAILURE() << "the dialog returned";
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, 3);
        }
        // The one key left is the Enter: n or N takes effect at once, and nothing is read after
        // it.
        EXPECT_EQ(run.backend.KeysLeft(), 1u);
        EXPECT_EQ(Row(run, 2), Padded("Config file not found, create? (Y/n) "));
        EXPECT_TRUE(std::filesystem::is_empty("."));
    }
}

TEST(FirstRunDialog, AnswersAreStoredByTheirKind) {
    test::ScratchDir dir;
    TestRun run;
    run.state.ConfigFileName = "TOLMA.CFG";
    // No Enter follows the single-key answers in this script. One sent after y, p or n would be
    // taken as the answer to the next prompt.
    run.backend.Type("y");
    run.backend.Type("John Doe\r");        // a name: upper case
    run.backend.Type("/opt/PGP\r");        // a directory: case kept, separator added
    run.backend.Type("/usr/bin/vi @F\r");  // a command: as typed
    run.backend.Type("x\r");               // too short: NONE
    run.backend.Type("qp");                // q is ignored; P
    run.backend.Type("none\r");            // NONE in any case
    run.backend.Type("an");                // a is ignored; N
    run.backend.Type("/Tags/Main.tag\r");
    run.backend.Type("/bin/fix\r");
    run.backend.Type("/Tags/\r");  // already ends in the separator
    run.backend.Type("/usr/bin/ispell @F\r");
    FirstRunDialog(run.state);
    // The values are decoded from the written file and not taken from the run's state, so the test
    // covers the dialog's save as well as its answers.
    ConfigRecord r = DecodeConfigRecord([] {
        std::string bytes = test::ReadFile("TOLMA.CFG");
        EXPECT_EQ(bytes.size(), 726u);
        test::RecordBytes record{};
        // The size check above does not stop the test when it fails, so the loop is bounded by the
        // file's length too. The bytes a short file lacks stay zero.
        for (std::size_t i = 0; i < record.size() && i < bytes.size(); ++i)
            record[i] = static_cast<std::uint8_t>(bytes[i]);
        return record;
    }());
    EXPECT_EQ(r.UserName, "JOHN DOE");
    EXPECT_EQ(r.PgpPath, "/opt/PGP/");
    EXPECT_EQ(r.EditorPath, "/usr/bin/vi @F");
    EXPECT_EQ(r.SignatureFile, "NONE");
    EXPECT_EQ(r.KludgeLine, "PID");
    EXPECT_EQ(r.ViewerPath, "NONE");
    EXPECT_FALSE(r.AutoDetect);
    EXPECT_EQ(r.DefaultTagFile, "/Tags/Main.tag");
    EXPECT_EQ(r.AfterEditUtil, "/bin/fix");
    EXPECT_EQ(r.TagPath, "/Tags/");
    EXPECT_EQ(r.SpellChecker, "/usr/bin/ispell @F");
}

TEST(FirstRunDialog, KludgeAndAutoDetectKeys) {
    // The keys count in either case. Enter alone picks TEAR for the kludge line and turns
    // auto-detection on.
    const struct {
        const char* kludgeKey;
        const char* kludge;
        const char* autoKey;
        bool autoDetect;
    } cases[] = {{"t", "TEAR", "y", true},
                 {"b", "BOTH", "\r", true},
                 {"N", "NONE", "n", false},
                 {"\r", "TEAR", "N", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kludge);
        test::ScratchDir dir;
        TestRun run;
        run.state.ConfigFileName = "TOLMA.CFG";
        // Five keys lead past the opening question and the four prompts before the kludge line.
        // The single Enter between the two tested keys answers the viewer prompt, and the last
        // four complete the dialog.
        run.backend.Type("\r\r\r\r\r");
        run.backend.Type(c.kludgeKey);
        run.backend.Type("\r");
        run.backend.Type(c.autoKey);
        run.backend.Type("\r\r\r\r");
        FirstRunDialog(run.state);
        EXPECT_EQ(run.state.config.KludgeLine, c.kludge);
        EXPECT_EQ(run.state.config.AutoDetect, c.autoDetect);
    }
}

}  // namespace
}  // namespace tolma
