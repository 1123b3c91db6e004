// The edit cycle and the choice of viewer through the test backend: what
// runs in which order, with which arguments, and what reaches the message.
#include "app/edit_cycle.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ChildRun;
using test::OutOfKeys;
using test::ReadFile;
using test::ScratchDir;
using test::TestRun;
using test::WriteFile;
using Words = std::vector<std::string>;

// The fixture: a message, its settings and small files standing in for the programs. `dir` is
// declared before `run`, so it is built first and outlives it.
struct EditRun {
    ScratchDir dir;
    TestRun run;

    EditRun() {
        WriteFile("MSG.TXT", "Hello\r\n");
        // The program files are empty. They exist so that the launch code can find them, while
        // `onRun` below answers in place of a real run.
        WriteFile("EDITOR", "");
        WriteFile("AFTER", "");
        WriteFile("SPELL", "");
        WriteFile("VIEWER", "");
        WriteFile("MY.SIG", "-- me\r\n");
        WriteFile("ONE.TAG", "Only saying\r\n");
        RunState& state = run.state;
        state.MessageFileName = "MSG.TXT";
        state.config = test::NothingSetRecord();
        LaunchCommands& launch = state.launch;
        // Comes before the editor is set, so that a test starts with the editor alone and adds the
        // other programs it needs.
        test::SwitchOffLaunchPrograms(launch);
        launch.EditorProgram = "EDITOR";
        launch.EditorArgs = "MSG.TXT";
        // The editor stand-in adds a line to the message.
        run.backend.onRun = [](const ChildRun& child) {
            // Only the editor changes the message, so the number of "Edited" lines tells how often
            // it ran.
            if (child.path == "EDITOR") WriteFile("MSG.TXT", ReadFile("MSG.TXT") + "Edited\r\n");
            return ChildResult{true, 0, 0};
        };
    }
    Words Programs() const {
        Words paths;
        for (const ChildRun& child : run.backend.runs) paths.push_back(child.path);
        return paths;
    }
    // The checker is set both in the config record and in the launch commands, as the two are
    // separate fields.
    void UseSpellChecker() {
        run.state.config.SpellChecker = "SPELL";
        run.state.launch.SpellProgram = "SPELL";
        run.state.launch.SpellArgs = "-x MSG.TXT";
    }
};

// The after-edit program, spell checker, signature and tagline file are all set here, so the empty
// run list and the unchanged message show that a missing editor ends the whole cycle.
TEST(EditMessage, MissingEditorShowsItsScreenAndRunsNothingElse) {
    EditRun edit;
    LaunchCommands& launch = edit.run.state.launch;
    launch.EditorProgram = "/no/such/editor";
    launch.AfterEditProgram = "AFTER";
    edit.UseSpellChecker();
    edit.run.state.config.SignatureFile = "MY.SIG";
    edit.run.state.config.DefaultTagFile = "ONE.TAG";
    // "x" is not Enter, so the prompt keeps waiting until the typed keys run out. The exception
    // then leaves the error screen standing for the checks below.
    edit.run.backend.Type("x");
    EXPECT_THROW(EditMessage(edit.run.state), OutOfKeys);
    EXPECT_EQ(edit.run.Text(1, 1, 68),
              "The External Editor (/no/such/editor) You Specified Cannot be found.");
    // Column 22 is the first character of the path, after the 21 of "The External Editor (". The
    // mask drops the background and keeps the foreground colour.
    EXPECT_EQ(edit.run.Attr(22, 1) & 0x0F, 15);
    EXPECT_EQ(edit.run.screen().RowText(2), std::string(80, ' '));
    EXPECT_EQ(edit.run.Text(1, 3, 25), "Press <ENTER> To Continue");

    // The second call starts the cycle afresh. Enter now lets it return, and the first row is
    // blank again.
    edit.run.backend.Type("\r");
    EditMessage(edit.run.state);
    EXPECT_TRUE(edit.run.backend.runs.empty());
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\n");
    EXPECT_EQ(edit.run.screen().RowText(1), std::string(80, ' '));
}

// The spell checker is set as well, yet it neither runs nor takes the single "Y", which is left
// for the tagline dialog.
TEST(EditMessage, EditorThenAfterEditThenTheTaglineDialog) {
    EditRun edit;
    RunState& state = edit.run.state;
    state.launch.AfterEditProgram = "AFTER";
    state.launch.AfterEditArgs = "/q MSG.TXT";
    state.config.DefaultTagFile = "ONE.TAG";
    state.config.SignatureFile = "MY.SIG";
    edit.UseSpellChecker();
    edit.run.backend.Type("Y");
    EditMessage(state);
    EXPECT_EQ(edit.Programs(), (Words{"EDITOR", "AFTER"}));
    EXPECT_EQ(edit.run.backend.runs[0].args, Words{"MSG.TXT"});
    EXPECT_EQ(edit.run.backend.runs[1].args, (Words{"/q", "MSG.TXT"}));
    // The order matters: the edited text, the signature, an empty line, then the tagline behind
    // "... ". ONE.TAG holds one line, so the choice is certain.
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\nEdited\r\n-- me\r\n\r\n... Only saying\r\n");
    EXPECT_EQ(edit.run.backend.KeysLeft(), 0u);
}

// No key is typed, so a prompt in either call would throw `OutOfKeys`. The second call adds its
// own signature although the message already ends with one.
TEST(EditMessage, SignatureWithoutDialogIsAppendedAtEveryEdit) {
    EditRun edit;
    edit.run.state.config.SignatureFile = "MY.SIG";
    EditMessage(edit.run.state);
    EditMessage(edit.run.state);
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\nEdited\r\n-- me\r\nEdited\r\n-- me\r\n");
    EXPECT_EQ(edit.Programs(), (Words{"EDITOR", "EDITOR"}));
}

TEST(EditMessage, SpellCheckerPrompt) {
    struct Case {
        const char* keys;
        Words programs;
    } cases[] = {
        {"\r", {"EDITOR"}},
        {"n", {"EDITOR"}},
        {"xy", {"EDITOR", "SPELL"}},
    };
    // Enter and "n" both decline. In "xy" the "x" is read and passed over, then the lower-case "y"
    // accepts; no key left over proves that both were read. A new fixture for each case keeps the
    // runs apart.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EditRun edit;
        edit.UseSpellChecker();
        edit.run.backend.Type(c.keys);
        EditMessage(edit.run.state);
        EXPECT_EQ(edit.Programs(), c.programs);
        if (c.programs.size() == 2) {
            EXPECT_EQ(edit.run.backend.runs[1].args, (Words{"-x", "MSG.TXT"}));
        }
        EXPECT_EQ(edit.run.backend.KeysLeft(), 0u);
    }

    // With no keys typed, the exception stops the cycle at the question, which can then be read
    // from the screen. Column 22 is its question mark.
    EditRun shown;
    shown.UseSpellChecker();
    EXPECT_THROW(EditMessage(shown.run.state), OutOfKeys);
    EXPECT_EQ(shown.run.Text(1, 2, 30), "Execute Spell Checker? (y/N)  ");
    EXPECT_EQ(shown.run.Attr(22, 2) & 0x0F, 15);
}

TEST(EditMessage, ProgramsThatCannotStartArePassedOver) {
    EditRun edit;
    edit.run.state.launch.AfterEditProgram = "AFTER";
    edit.run.state.config.SignatureFile = "MY.SIG";
    // Replaces the fixture's handler, so no "Edited" line is written. The false says that the
    // program did not start; both attempts are still recorded, and the signature is appended all
    // the same.
    edit.run.backend.onRun = [](const ChildRun&) { return ChildResult{false, 2, 0}; };
    EditMessage(edit.run.state);
    EXPECT_EQ(edit.Programs(), (Words{"EDITOR", "AFTER"}));
    EXPECT_EQ(ReadFile("MSG.TXT"), "Hello\r\n-- me\r\n");
}

TEST(EditMessage, MessageNameWithABlankStaysOneArgument) {
    EditRun edit;
    WriteFile("my msg.txt", "");
    edit.run.state.MessageFileName = "my msg.txt";
    // Arguments are otherwise split at blanks, as "/q MSG.TXT" gives two words above. Here the
    // blank belongs to the message's name and must not split it.
    edit.run.state.launch.EditorArgs = "my msg.txt";
    EditMessage(edit.run.state);
    // An assertion rather than an expectation, because the next line indexes the first run.
    ASSERT_EQ(edit.run.backend.runs.size(), 1u);
    EXPECT_EQ(edit.run.backend.runs[0].args, Words{"my msg.txt"});
}

TEST(LookAtMessage, ExternalViewerRunsAndTheScreenIsReset) {
    EditRun edit;
    edit.run.state.launch.ViewerProgram = "VIEWER";
    edit.run.state.launch.ViewerArgs = "MSG.TXT";
    // A smaller window and another colour are set first, so that the full window and colour 7
    // checked below can only come from the reset.
    edit.run.console.Window(2, 9, 78, 22);
    edit.run.console.TextColor(14);
    LookAtMessage(edit.run.state);
    EXPECT_EQ(edit.Programs(), Words{"VIEWER"});
    EXPECT_EQ(edit.run.backend.runs[0].args, Words{"MSG.TXT"});
    EXPECT_EQ(edit.run.screen().CurrentWindow(), (Window{1, 1, 80, 25}));
    EXPECT_EQ(edit.run.screen().Attribute() & 0x0F, 7);
}

TEST(LookAtMessage, InternalViewerWithoutAWorkingViewer) {
    // A viewer switched off by "NONE" and one whose path does not exist must end the same way.
    for (const char* viewer : {"NONE", "/no/such/viewer"}) {
        SCOPED_TRACE(viewer);
        EditRun edit;
        edit.run.state.launch.ViewerProgram = viewer;
        edit.run.backend.Type("\x1b");
        LookAtMessage(edit.run.state);
        EXPECT_TRUE(edit.run.backend.runs.empty());
        EXPECT_EQ(edit.run.backend.KeysLeft(), 0u);  // the internal viewer took the Esc
    }

    // The viewer program exists but the message does not, so nothing is run. No key is typed
    // either, so returning without an exception shows that the internal viewer did not wait for
    // one.
    EditRun missing;
    missing.run.state.MessageFileName = "GONE.TXT";
    missing.run.state.launch.ViewerProgram = "VIEWER";
    LookAtMessage(missing.run.state);
    EXPECT_TRUE(missing.run.backend.runs.empty());
}

}  // namespace
}  // namespace tolma
