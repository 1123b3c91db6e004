// The tagline and signature dialog through the test backend: what each key
// appends, what the screen shows, and the file pickers.
#include "tags/tagline_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/config_builder.h"
#include "support/listing.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "tags/tag_file.h"
#include "tags/tagline_pick.h"

namespace tolma {
namespace {

using test::OutOfKeys;
using test::ReadFile;
using test::ScratchDir;
using test::TestRun;
using test::WriteFile;

constexpr const char* kMessage = "Hello\r\n";
constexpr const char* kTagline = "Never trust a smiling cat.";
// The signature and kTagLineAppended both end in CR LF, so a test can join message, signature and
// tagline as plain strings and get the exact bytes the file must hold.
constexpr const char* kSignature = "-- \r\nme\r\n";

// `dir` stands before `run`, so the directory is there when the constructor body writes its files
// under relative names, and it is destroyed after `run`. A test changes the config between
// construction and Run, since the dialog starts in Run.
struct DialogRun {
    ScratchDir dir;
    TestRun run;

    explicit DialogRun(Edition edition = Edition::Dos) : run(edition) {
        WriteFile("MSG.TXT", kMessage);
        WriteFile("ONE.TAG", std::string(kTagline) + "\r\n");
        WriteFile("MY.SIG", kSignature);
        run.state.MessageFileName = "MSG.TXT";
        ConfigRecord& config = run.state.config;
        // The whole record is replaced first; the two names set below would be lost if the order
        // were turned round.
        config = test::NothingSetRecord();
        config.DefaultTagFile = "ONE.TAG";
        config.SignatureFile = "MY.SIG";
    }
    // Runs the dialog on the typed keys; answers false when it was still
    // waiting for a key when they ran out (the screen is then as it was).
    bool Run(std::string_view keys) {
        // Keys are queued before the dialog starts, because an empty script ends in OutOfKeys
        // instead of a wait. The exception unwinds the dialog, but console and state belong to
        // `run`, so the test can still look at both. Exceptions of other types pass through and
        // fail the test.
        run.backend.Type(keys);
        try {
            TaglineDialog(run.state);
            return true;
        } catch (const OutOfKeys&) {
            return false;
        }
    }
    std::string Message() const { return ReadFile("MSG.TXT"); }
    std::string Row(int row) { return std::string(run.screen().RowText(row)); }
    void UseSpellChecker() {
        // Nothing is started at this path: the test backend records the run, and the tests compare
        // the recorded path and arguments with these values.
        run.state.config.SpellChecker = "/bin/spell";
        run.state.launch.SpellProgram = "/bin/spell";
        run.state.launch.SpellArgs = "MSG.TXT";
    }
    void UseTagDirectory(const std::string& subdir) {
        std::string path = dir / subdir;
        std::filesystem::create_directory(path);
        // The closing slash makes the field a prefix: a chosen file is expected as this path
        // followed directly by the listed name.
        run.state.config.TagPath = path + "/";
    }
};

// An empty line parts the tagline from what stands before it, even when no signature is added, and
// "... " marks it.
const std::string kTagLineAppended = std::string("\r\n... ") + kTagline + "\r\n";

// T steps from tagline and signature to signature alone, to tagline alone, and back. So "TTY"
// appends the tagline alone and "TTTY" both again. With "NONE" as the signature file one T leaves
// nothing to add, and Y ends the dialog with the message unchanged.
TEST(TaglineDialog, AcceptanceAppendsWhatToAdd) {
    struct Case {
        const char* keys;
        const char* sigFile;
        std::string appended;
    } cases[] = {
        {"Y", "MY.SIG", kSignature + kTagLineAppended},
        {"\r", "MY.SIG", kSignature + kTagLineAppended},
        {"ty", "MY.SIG", kSignature},
        {"TTY", "MY.SIG", kTagLineAppended},
        {"TTTY", "MY.SIG", kSignature + kTagLineAppended},
        {"Y", "NONE", kTagLineAppended},
        {"TY", "NONE", ""},
        {"Q", "MY.SIG", ""},
        {"\x1b", "MY.SIG", ""},
        {"xZ\x01Q", "MY.SIG", ""},  // keys the menu does not offer are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.keys << " with " << c.sigFile);
        DialogRun dialog;
        dialog.run.state.config.SignatureFile = c.sigFile;
        ASSERT_TRUE(dialog.Run(c.keys));
        EXPECT_EQ(dialog.Message(), kMessage + c.appended);
        // Accepting and quitting are held to the same end state: the window is the full screen
        // again and the first row is blank.
        EXPECT_EQ(dialog.run.screen().CurrentWindow(), (Window{1, 1, 80, 25}));
        EXPECT_EQ(dialog.Row(1), std::string(80, ' '));
    }
}

TEST(TaglineDialog, MissingSignatureIsReportedAndTheTaglineStillAppended) {
    DialogRun dialog;
    dialog.run.state.config.SignatureFile = "GONE.SIG";
    // The keys run out at the prompt after Y, so the checks below see the moment between the
    // report and the append: the message is still unchanged.
    ASSERT_FALSE(dialog.Run("Y"));
    // The report is drawn in the dialog window, from screen row 4.
    EXPECT_EQ(dialog.run.Text(1, 5, 37), "Can't open signature file - GONE.SIG ");
    EXPECT_EQ(dialog.run.Text(1, 7, 25), "Press <ENTER> To Continue");
    EXPECT_EQ(dialog.Message(), kMessage);

    DialogRun accepted;
    accepted.run.state.config.SignatureFile = "GONE.SIG";
    // The keys after Y go to the prompt where the first half stopped; the tagline is then appended
    // without a signature.
    ASSERT_TRUE(accepted.Run("Yx\r"));
    EXPECT_EQ(accepted.Message(), kMessage + kTagLineAppended);
}

TEST(TaglineDialog, ShowsTheTaglineAndTheMenu) {
    DialogRun dialog;
    ASSERT_FALSE(dialog.Run(""));
    // The tagline has 26 characters; the 27th cell checks that a blank follows it.
    EXPECT_EQ(dialog.Row(2).substr(0, 27), std::string(kTagline) + " ");
    // The low four bits of an attribute are the foreground colour; the mask keeps the background
    // out of the check.
    EXPECT_EQ(dialog.run.Attr(1, 2) & 0x0F, 9);
    const char* menu[] = {
        "Y - Use This Tagline",
        "N - Select New Tagline / L - Random Ten",
        "Q - Quit, No Tag or Sig",
        "C - Change Tagfile - ONE.TAG",
        "S - Change Sigfile - MY.SIG",
        "T - What To Add - TAG & SIG",
        "",
        "Selection:",
    };
    // Whole rows of 80 cells are compared, so characters left over behind a menu line fail the
    // test. Line i stands at screen row 4 + i, which puts the prompt (i = 7) at row 11.
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        std::string expected = menu[i];
        EXPECT_EQ(dialog.Row(4 + i), expected + std::string(80 - expected.size(), ' '));
    }
    EXPECT_EQ(dialog.run.Attr(3, 4) & 0x0F, 1);  // the dash
    // The key is read at column 12 of the selection row, screen row 11.
    EXPECT_EQ(dialog.run.screen().CursorColumn(), 12);
    EXPECT_EQ(dialog.run.screen().CursorRow(), 11);
}

TEST(TaglineDialog, WhatToAddCyclesWithoutTraces) {
    for (Edition edition : {Edition::Dos, Edition::Win32}) {
        // The padding to 12 cells is part of the check: the label before it takes 18 cells, and 18
        // + 12 gives the 30 read below. Going from "TAG & SIG" to the shorter "SIG ONLY" must not
        // leave the last "G" standing.
        const char* shown[] = {"SIG ONLY    ", "TAG ONLY    ", "TAG & SIG   "};
        for (int presses = 1; presses <= 3; ++presses) {
            SCOPED_TRACE(::testing::Message()
                         << presses << " presses, edition " << static_cast<int>(edition));
            // A new dialog for each count, so that the number of presses alone decides what is
            // shown.
            DialogRun dialog(edition);
            ASSERT_FALSE(dialog.Run(std::string(presses, 'T')));
            EXPECT_EQ(dialog.run.Text(1, 9, 30),
                      "T - What To Add - " + std::string(shown[presses - 1]));
        }
    }
}

TEST(TaglineDialog, SpellCheckerMovesThePromptAndRunsOnR) {
    DialogRun plain;
    // With no spell checker set, R is passed over and the Q after it ends the dialog.
    ASSERT_TRUE(plain.Run("RQ"));
    EXPECT_TRUE(plain.run.backend.runs.empty());

    DialogRun spell;
    spell.UseSpellChecker();
    ASSERT_FALSE(spell.Run(""));
    // The R line takes row 10, which is blank in the plain menu, and the prompt moves down from
    // row 11 to 12.
    EXPECT_EQ(spell.run.Text(1, 10, 21), "R - Run Spell-Checker");
    EXPECT_EQ(spell.run.Text(1, 12, 10), "Selection:");
    EXPECT_EQ(spell.run.screen().CursorRow(), 12);

    DialogRun run;
    run.UseSpellChecker();
    // The checker changes the message; the menu is drawn again and the
    // tagline rows are left as they are.
    run.run.backend.onRun = [](const test::ChildRun&) {
        // This runs in place of the child process, so the file changes while the dialog is waiting
        // for the run to return.
        WriteFile("MSG.TXT", "Hello, checked\r\n");
        return ChildResult{true, 0, 0};
    };
    // One key starts the checker and the next accepts. If the dialog asked for a key after the
    // run, Y would be used up there and Run would answer false.
    ASSERT_TRUE(run.Run("rY"));
    ASSERT_EQ(run.run.backend.runs.size(), 1u);
    EXPECT_EQ(run.run.backend.runs[0].path, "/bin/spell");
    EXPECT_EQ(run.run.backend.runs[0].args, std::vector<std::string>{"MSG.TXT"});
    // Signature and tagline go behind the text the checker left. A message read before the run and
    // written back would bring the old "Hello" with it.
    EXPECT_EQ(run.Message(), "Hello, checked\r\n" + std::string(kSignature) + kTagLineAppended);
}

TEST(TaglineDialog, SpellCheckerThatCannotStartLeavesTheDialogGoing) {
    DialogRun dialog;
    dialog.UseSpellChecker();
    // `false` reports a program that did not start. The dialog must go back to its menu without
    // asking for a key, or the Y typed next would not accept the tagline.
    dialog.run.backend.onRun = [](const test::ChildRun&) { return ChildResult{false, 2, 0}; };
    ASSERT_TRUE(dialog.Run("RY"));
    EXPECT_EQ(dialog.Message(), kMessage + std::string(kSignature) + kTagLineAppended);
}

TEST(TaglineDialog, ExistingTagline) {
    // Three dots at the start of a line count as a tagline, even with no space after them.
    const std::string tagged = "Hi\r\n...Bye\r\n";
    struct Case {
        const char* keys;
        std::string expected;
    } cases[] = {
        {"\r", tagged},
        {"y", tagged},
        {"xNY", tagged + kSignature + kTagLineAppended},
    };
    // Enter and y both agree to abort and leave the bytes as they were. In "xNY" the N answers the
    // question and Y then accepts at the menu, so a second tagline follows the first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        DialogRun dialog;
        WriteFile("MSG.TXT", tagged);
        ASSERT_TRUE(dialog.Run(c.keys));
        EXPECT_EQ(dialog.Message(), c.expected);
    }

    DialogRun asking;
    WriteFile("MSG.TXT", tagged);
    // Shows that x is passed over and not taken for a "no": the question still stands when the
    // keys run out.
    ASSERT_FALSE(asking.Run("x"));
    EXPECT_EQ(asking.run.Text(1, 2, 66),
              "Your message seems to already have a tagline! Abort? (Y/n)        ");
}

TEST(TaglineDialog, DotsElsewhereAreNoTagline) {
    DialogRun dialog;
    // Three near misses: dots that end a line, dots after a leading space, and a line of two dots.
    // If one of them counted, Y would answer the abort question and nothing would be appended.
    WriteFile("MSG.TXT", "Hello...\r\n ...x\r\n..\r\n");
    ASSERT_TRUE(dialog.Run("Y"));
    EXPECT_EQ(dialog.Message(),
              "Hello...\r\n ...x\r\n..\r\n" + std::string(kSignature) + kTagLineAppended);
}

TEST(TaglineDialog, MissingMessageEndsAtOnce) {
    DialogRun dialog;
    dialog.run.state.MessageFileName = "GONE.TXT";
    // A mark in the corner shows whether the screen was touched. That Run answers true on an empty
    // script shows that no key was asked for.
    dialog.run.screen().Put(1, 1, Cell{'#', 0x07});
    ASSERT_TRUE(dialog.Run(""));
    EXPECT_EQ(dialog.run.Text(1, 1, 1), "#");
    EXPECT_FALSE(test::Exists("GONE.TXT"));
}

TEST(TaglineDialog, QuitLeavesTheMessageAfterEveryChoice) {
    DialogRun dialog;
    dialog.UseTagDirectory("tags");
    WriteFile(dialog.dir / "tags/B.TAG", "Other saying\r\n");
    WriteFile(dialog.dir / "tags/B.SIG", "other sig\r\n");
    // N picks another tagline, C and A take the listed tagfile, S and 0 the listed signature, T
    // changes what to add, and Esc quits. The choices stay in the state, but the message file must
    // not change.
    ASSERT_TRUE(dialog.Run("NCAS0T\x1b"));
    EXPECT_EQ(dialog.run.state.tags.CurrentTagFile, dialog.dir / "tags/B.TAG");
    EXPECT_EQ(dialog.run.state.tags.ChosenTagline, "Other saying");
    EXPECT_EQ(dialog.Message(), kMessage);
}

// The extensions alternate between capitals and small letters, and both must be listed, while
// NOT.TXT must not. A file holds one line with its own number, so the chosen tagline tells which
// file was opened.
void ThirtyTagFiles(DialogRun& dialog) {
    dialog.UseTagDirectory("tags");
    for (int i = 0; i < 30; ++i)
        WriteFile(dialog.dir / ("tags/F" + std::to_string(i) + (i % 2 ? ".tag" : ".TAG")),
                  "t" + std::to_string(i) + "\r\n");
    WriteFile(dialog.dir / "tags/NOT.TXT", "x\r\n");
}

TEST(TagFilePicker, OffersTheFirst26InDirectoryOrder) {
    DialogRun dialog;
    ThirtyTagFiles(dialog);
    // The order is up to the file system, so it is asked for here and not written down or sorted.
    std::vector<std::string> order = test::FoundFiles(dialog.dir / "tags/", "*.TAG");
    ASSERT_EQ(order.size(), 30u);
    ASSERT_FALSE(dialog.Run("C"));
    // Slot k sits in column 4, 22, 40 or 58 from screen row 13 down.
    const int columns[] = {4, 22, 40, 58};
    // Slots run down columns of seven: slot 9, letter J, is in column 22 (9 / 7 = 1) at row 15 (13
    // + 9 % 7). The last one, slot 25, ends at row 17 of the fourth column, which leaves the rows
    // below it for the ESC and SPACE lines.
    for (int k = 0; k < 26; ++k) {
        SCOPED_TRACE(k);
        std::string expected = std::string(1, static_cast<char>('A' + k)) + ") " + order[k];
        EXPECT_EQ(dialog.run.Text(columns[k / 7], 13 + k % 7, static_cast<int>(expected.size())),
                  expected);
    }
    for (int k = 26; k < 30; ++k)
        EXPECT_EQ(dialog.Row(13).find(order[k]), std::string::npos) << order[k];
    EXPECT_EQ(dialog.run.Text(58, 18, 16), "ESC - No Change ");
    EXPECT_EQ(dialog.run.Text(58, 19, 13), "SPACE - Other");
    EXPECT_EQ(dialog.run.Text(1, 21, 22), "Enter Your Selection: ");

    DialogRun choose;
    ThirtyTagFiles(choose);
    // A second directory need not list its files in the same order. Z stands for order[25] below
    // only if this holds, so the test stops here when it does not.
    ASSERT_EQ(test::FoundFiles(choose.dir / "tags/", "*.TAG"), order);
    ASSERT_FALSE(choose.Run("CZ"));
    std::string chosen = choose.dir / ("tags/" + order[25]);
    EXPECT_EQ(choose.run.state.tags.CurrentTagFile, chosen);
    // Taking a tagfile also picks a tagline from it. The file's one line is compared without its
    // last two bytes, the CR LF.
    EXPECT_EQ(choose.run.state.tags.ChosenTagline,
              ReadFile(chosen).substr(0, ReadFile(chosen).size() - 2));
    // Tidied: the slots are gone, the new name and the prompt are shown.
    for (int row = 12; row <= 22; ++row) EXPECT_EQ(choose.Row(row), std::string(80, ' ')) << row;
    EXPECT_EQ(choose.run.Text(1, 7, 21), "C - Change Tagfile - ");
    // The label takes 21 cells, so the name starts at column 22; the cell after it must be blank.
    EXPECT_EQ(choose.run.Text(22, 7, static_cast<int>(chosen.size()) + 1), chosen + " ");
    EXPECT_EQ(choose.run.Text(1, 11, 11), "Selection: ");
}

TEST(TagFilePicker, EmptySlotAndEscChangeNothing) {
    // M is slot 12, while the directory fills slot 0 alone.
    for (const char* keys : {"CM", "C\x1b"}) {
        SCOPED_TRACE(keys);
        DialogRun dialog;
        dialog.UseTagDirectory("tags");
        WriteFile(dialog.dir / "tags/ONLY.TAG", "x\r\n");
        ASSERT_FALSE(dialog.Run(keys));
        EXPECT_EQ(dialog.run.state.tags.CurrentTagFile, "ONE.TAG");
    }
}

TEST(TagFilePicker, LongNamesAreCutOnTheScreenOnly) {
    DialogRun dialog;
    dialog.UseTagDirectory("tags");
    // These 30 characters do not fit a slot: columns 4 and 22 are 18 cells apart, and "A) " takes
    // three of them, which leaves 15 for the name.
    const std::string name = "Sayings_of_the_long_winter.tag";
    WriteFile(dialog.dir / ("tags/" + name), "Cold\r\n");
    ASSERT_FALSE(dialog.Run("C"));
    // The slot's name stops where the next column ("H) ") begins.
    EXPECT_EQ(dialog.run.Text(4, 13, 21), "A) " + name.substr(0, 15) + "H) ");

    DialogRun choose;
    choose.UseTagDirectory("tags");
    WriteFile(choose.dir / ("tags/" + name), "Cold\r\n");
    ASSERT_FALSE(choose.Run("CA"));
    // The state must hold the full name; the form cut for the screen would name no file.
    EXPECT_EQ(choose.run.state.tags.CurrentTagFile, choose.dir / ("tags/" + name));
    EXPECT_EQ(choose.run.state.tags.ChosenTagline, "Cold");
}

TEST(TagFilePicker, NoTagfilesGivesTheMessageAndThePrompt) {
    DialogRun dialog;
    dialog.UseTagDirectory("empty");
    ASSERT_FALSE(dialog.Run("C"));
    // The one delay is for the message that no tagfiles were found; the prompt for a typed name
    // then takes its place.
    EXPECT_EQ(dialog.run.backend.delays, std::vector<int>{1500});
    EXPECT_EQ(dialog.run.Text(1, 11, 35), "Enter the name of the new tagfile: ");
    // The prompt fills 35 cells, so the entry field starts at column 36; with nothing typed its
    // cells hold 0xF7.
    EXPECT_EQ(dialog.run.Text(36, 11, 2), "\xF7\xF7");

    // An empty answer keeps the current file, which exists: no message.
    DialogRun keep;
    keep.UseTagDirectory("empty");
    ASSERT_FALSE(keep.Run("C\r"));
    EXPECT_EQ(keep.run.state.tags.CurrentTagFile, "ONE.TAG");
    // A file that does not exist would add a second delay of 1000 to this list, as the test of
    // typed names shows.
    EXPECT_EQ(keep.run.backend.delays, std::vector<int>{1500});
}

// Keeps what the screen showed at every delay: the pickers' messages stand
// only for the length of one.
struct DelaySnapshots : test::TestBackend {
    void Present(Screen& screen) override {
        // Delay is given no screen, so the one last presented is remembered here. The pointer does
        // not own it: the console that holds the screen must outlive the delays.
        shown = &screen;
        TestBackend::Present(screen);
    }
    void Delay(int milliseconds) override {
        // The row is copied as text, since the dialog later draws over it. A delay before the
        // first Present records an empty string.
        rows.emplace_back(shown ? std::string(shown->RowText(row)) : "");
        TestBackend::Delay(milliseconds);
    }
    // Hides the string `shown` of TestBackend, which the base class goes on using in its own
    // Present.
    Screen* shown = nullptr;
    int row = 1;
    std::vector<std::string> rows;
};

TEST(TagFilePicker, MessagesShownDuringTheirDelays) {
    struct Case {
        const char* keys;
        bool emptyDirectory;
        int row;
        std::string message;
    } cases[] = {
        {"C", true, 11, "No tagfiles found in specified directory."},
        {"CNOPE.TAG\r", false, 20,
         "The tagfile you specified does not exist, using default instead."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScratchDir dir;
        WriteFile("ONE.TAG", "x\r\n");
        WriteFile("MSG.TXT", kMessage);
        std::filesystem::create_directory("empty");
        // Put together by hand because TestRun holds a plain TestBackend. The console is built on
        // the backend and the state on the console, so this order of declaration must stay.
        DelaySnapshots backend;
        backend.row = c.row;
        Console console(backend, Edition::Dos);
        RunState state(console);
        state.MessageFileName = "MSG.TXT";
        state.config = test::NothingSetRecord();
        state.config.DefaultTagFile = "ONE.TAG";
        // Without a directory, C goes straight to the prompt for a name, and that is where the
        // second case types its answer.
        if (c.emptyDirectory) state.config.TagPath = dir / "empty/";
        backend.Type(c.keys);
        // Once the message is over the dialog asks for another key, and the script ends there.
        EXPECT_THROW(TaglineDialog(state), OutOfKeys);
        // Stops the test when no delay was recorded, as rows[0] below would then not exist.
        ASSERT_EQ(backend.rows.size(), 1u);
        EXPECT_EQ(backend.rows[0], c.message + std::string(80 - c.message.size(), ' '));
    }
}

TEST(TagFilePicker, TypedNames) {
    DialogRun dialog;
    WriteFile("Mixed.Tag", "Typed saying\r\n");
    ASSERT_FALSE(dialog.Run("CMixed.Tag\r"));
    EXPECT_EQ(dialog.run.state.tags.CurrentTagFile, "Mixed.Tag");
    EXPECT_EQ(dialog.run.state.tags.ChosenTagline, "Typed saying");
    EXPECT_EQ(dialog.run.Text(1, 7, 30), "C - Change Tagfile - Mixed.Tag");

    DialogRun missing;
    ASSERT_FALSE(missing.Run("CNOPE.TAG\r"));
    EXPECT_EQ(missing.run.state.tags.CurrentTagFile, "ONE.TAG");
    // The missing name costs one delay of 1000, and the current tagfile stays in use.
    EXPECT_EQ(missing.run.backend.delays, std::vector<int>{1000});
}

TEST(SigFilePicker, OffersTheFirstTenAndIgnoresEmptySlots) {
    DialogRun dialog;
    dialog.UseTagDirectory("sigs");
    for (int i = 0; i < 12; ++i)
        WriteFile(dialog.dir / ("sigs/S" + std::to_string(i) + ".SIG"), "s\r\n");
    std::vector<std::string> order = test::FoundFiles(dialog.dir / "sigs/", "*.SIG");
    ASSERT_FALSE(dialog.Run("S"));
    // Two columns of five: slot 7 is in column 50 at row 15 (13 + 7 % 5). The two files past the
    // tenth get no digit.
    for (int d = 0; d < 10; ++d) {
        SCOPED_TRACE(d);
        std::string expected = std::string(1, static_cast<char>('0' + d)) + ") " + order[d];
        EXPECT_EQ(dialog.run.Text(d < 5 ? 20 : 50, 13 + d % 5, static_cast<int>(expected.size())),
                  expected);
    }
    EXPECT_EQ(dialog.run.Text(20, 18, 15), "ESC - No Change");
    EXPECT_EQ(dialog.run.Text(50, 18, 13), "SPACE - Other");

    DialogRun three;
    three.UseTagDirectory("sigs");
    for (int i = 0; i < 3; ++i)
        WriteFile(three.dir / ("sigs/S" + std::to_string(i) + ".SIG"), "s\r\n");
    // Slots 0 to 2 are filled, so 5 picks nothing and the current signature stays.
    ASSERT_FALSE(three.Run("S5"));
    EXPECT_EQ(three.run.state.tags.CurrentSigFile, "MY.SIG");
    EXPECT_EQ(three.run.Text(1, 11, 12), "Selection:  ");
}

TEST(SigFilePicker, ChosenSignatureIsAppended) {
    DialogRun dialog;
    dialog.UseTagDirectory("sigs");
    WriteFile(dialog.dir / "sigs/B.sig", "Bee\r\n");
    // The only signature listed is slot 0, found although its extension is in small letters; its
    // bytes go in ahead of the tagline.
    ASSERT_TRUE(dialog.Run("S0Y"));
    EXPECT_EQ(dialog.Message(), kMessage + std::string("Bee\r\n") + kTagLineAppended);
}

TEST(SigFilePicker, TypedAnswers) {
    // "none" in small letters is stored as "NONE", the name that stands for no signature. Other
    // accepted names keep their letters as typed.
    struct Case {
        const char* keys;
        const char* sigFile;
        const char* shown;
    } cases[] = {
        {"Snone\r", "NONE", "NONE"},
        {"SOther.Sig\r", "Other.Sig", "Other.Sig"},
        {"Sab\r", "MY.SIG", "MY.SIG"},        // two characters are refused
        {"SGONE.SIG\r", "MY.SIG", "MY.SIG"},  // a missing file is refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        DialogRun dialog;
        WriteFile("Other.Sig", "o\r\n");
        // This file exists, so "ab" is refused for its length and not because nothing is there to
        // open.
        WriteFile("ab", "o\r\n");
        ASSERT_FALSE(dialog.Run(c.keys));
        EXPECT_EQ(dialog.run.state.tags.CurrentSigFile, c.sigFile);
        std::string line = "S - Change Sigfile - " + std::string(c.shown);
        // One cell more than the line is read, to catch the end of a longer name left on the
        // screen.
        EXPECT_EQ(dialog.run.Text(1, 8, static_cast<int>(line.size()) + 1), line + " ");
    }

    DialogRun none;
    // What to add is still both, but with the signature set to NONE the tagline goes in alone.
    ASSERT_TRUE(none.Run("SNONE\rY"));
    EXPECT_EQ(none.Message(), kMessage + kTagLineAppended);
}

TEST(RandomTen, PicksTenAndTakesTheChosenSlot) {
    DialogRun dialog;
    std::string bytes;
    for (int i = 0; i < 50; ++i) bytes += "Saying number " + std::to_string(i) + "\r\n";
    WriteFile("MANY.TAG", bytes);
    dialog.run.state.config.DefaultTagFile = "MANY.TAG";
    ASSERT_FALSE(dialog.Run("L"));
    // Slot i is at row i + 2. The label takes four cells and "Saying number " 14, which makes the
    // 18 compared; the number behind them depends on the draw.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(dialog.run.Text(1, i + 2, 18).substr(0, 18),
                  std::to_string(i) + " - Saying number ");
    EXPECT_EQ(dialog.run.Text(1, 12, 20), "A - List Another Ten");
    EXPECT_EQ(dialog.run.Text(1, 13, 19), "Enter/Esc - Abort  ");
    EXPECT_EQ(dialog.run.Text(1, 15, 11), "Selection: ");

    // The clock is fixed, so a second run draws the same taglines: the
    // slot seen in the first is the one the second takes.
    DialogRun look;
    WriteFile("MANY.TAG", bytes);
    look.run.state.config.DefaultTagFile = "MANY.TAG";
    ASSERT_FALSE(look.Run("LA"));
    // Slot 7 is at row 9 (7 + 2); substr(4) drops its "7 - ", and the next line drops the blanks
    // at the end of the row.
    std::string row = look.Row(9).substr(4);
    std::string slot7 = row.substr(0, row.find_last_not_of(' ') + 1);
    EXPECT_NE(row.find("Saying number "), std::string::npos);

    DialogRun take;
    WriteFile("MANY.TAG", bytes);
    take.run.state.config.DefaultTagFile = "MANY.TAG";
    // The same keys as in `look`, then 7. The two lists agree only while L and A draw the same
    // numbers from the same start.
    ASSERT_FALSE(take.Run("LA7"));
    EXPECT_EQ(take.run.state.tags.ChosenTagline, slot7);
    EXPECT_EQ(take.Row(2).substr(0, slot7.size()), slot7);  // shown in the tagline rows
    EXPECT_EQ(take.run.Text(1, 4, 20), "Y - Use This Tagline");
}

TEST(RandomTen, EscRestoresTheShownTaglineCutTo80) {
    DialogRun dialog;
    std::string longLine(100, 'w');
    // Marks index 79, the last character to be kept: a cut one earlier would lose the E, one later
    // would add a "w".
    longLine[79] = 'E';
    WriteFile("LONG.TAG", longLine + "\r\n");
    dialog.run.state.config.DefaultTagFile = "LONG.TAG";
    // Going through the list shortens the tagline itself and not just its display: after Esc, Y
    // appends 80 characters of the file's 100.
    ASSERT_TRUE(dialog.Run("L\x1bY"));
    EXPECT_EQ(dialog.Message(),
              kMessage + std::string(kSignature) + "\r\n... " + longLine.substr(0, 80) + "\r\n");
}

}  // namespace
}  // namespace tolma

namespace tolma {
namespace {

// Taglines in the host's character set: shown one character per cell on a
// UTF-8 host (two cells for a wide one), every byte as it is elsewhere; what
// is appended is always the tagline file's own bytes.
struct HostTagCase {
    const char* name;
    std::string line;
    // The plain cells equal the bytes of the line. The UTF-8 cells are code page 437: the two
    // bytes C3 BC become the one cell 81.
    std::string utf8Cells, plainCells;
};

// Some literals are split before an "e" because a hex escape would take that letter as one more
// digit. A character without a cell of its own, such as the Cyrillic one, shows as FE, and a wide
// one as the pair DE DD. Bytes that are not valid UTF-8 stay as they are on both hosts.
const HostTagCase kHostTaglines[] = {
    {"ASCII", "Never trust a cat.", "Never trust a cat.", "Never trust a cat."},
    {"Latin",
     "Gr\xC3\xBC\xC3\x9F"
     "e",
     "Gr\x81\xE1"
     "e",
     "Gr\xC3\xBC\xC3\x9F"
     "e"},
    {"Greek", "\xCE\xB1\xCF\x80", "\xE0\xE3", "\xCE\xB1\xCF\x80"},
    {"Cyrillic", "\xD0\x96", "\xFE", "\xD0\x96"},
    {"CJK", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xDE\xDD\xDE\xDD", "\xE6\x9D\xB1\xE4\xBA\xAC"},
    {"emoji", "\xF0\x9F\x98\x80", "\xDE\xDD", "\xF0\x9F\x98\x80"},
    {"Latin-1 bytes",
     "Gr\xFC\xDF"
     "e",
     "Gr\xFC\xDF"
     "e",
     "Gr\xFC\xDF"
     "e"},
    {"invalid sequences", "a\x80 \xC3(", "a\x80 \xC3(", "a\x80 \xC3("},
};

// Rows come back at their full width. Blanks at the end of a tagline would be lost here too, so
// the table above has none.
std::string Trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(HostTextTaglines, ShownByCharactersAppendedAsTheFileHoldsThem) {
    for (const HostTagCase& c : kHostTaglines) {
        for (HostText host : {HostText::Utf8, HostText::Bytes}) {
            SCOPED_TRACE(std::string(c.name) + (host == HostText::Utf8 ? ", UTF-8" : ", bytes"));
            const std::string& cells = host == HostText::Utf8 ? c.utf8Cells : c.plainCells;
            // The tagline shown over the menu.
            DialogRun shown;
            // The host's form and the new tagfile must be in place before Run, since the dialog
            // picks its first tagline as it starts.
            shown.run.console.SetHostText(host);
            WriteFile("ONE.TAG", c.line + "\r\n");
            ASSERT_FALSE(shown.Run(""));
            EXPECT_EQ(Trim(shown.Row(2)), cells);
            // The list of ten, then slot 3 taken and accepted.
            DialogRun list;
            list.run.console.SetHostText(host);
            WriteFile("ONE.TAG", c.line + "\r\n");
            // The file has one line, so the ten slots must show the same text, and it does not
            // matter which one is taken below.
            ASSERT_FALSE(list.Run("L"));
            for (int row = 2; row <= 11; ++row)
                EXPECT_EQ(Trim(list.Row(row).substr(4)), cells) << "row " << row;
            DialogRun take;
            take.run.console.SetHostText(host);
            WriteFile("ONE.TAG", c.line + "\r\n");
            ASSERT_TRUE(take.Run("L3Y"));
            // Compared with the line and not with the cells: what the screen made of the
            // characters must not reach the message.
            EXPECT_EQ(take.Message(),
                      kMessage + std::string(kSignature) + "\r\n... " + c.line + "\r\n");
        }
    }
}

TEST(HostTextTaglines, ListCutAt80CellsNeverSplitsACharacter) {
    // On a UTF-8 host 79 cells and a wide character make 81, one too many. On a byte host the 80th
    // cell is E6, the first of that character's three bytes, and it is kept.
    const std::string line = std::string(79, 'w') + "\xE6\x9D\xB1" + "tail";
    for (HostText host : {HostText::Utf8, HostText::Bytes}) {
        SCOPED_TRACE(host == HostText::Utf8 ? "UTF-8" : "bytes");
        DialogRun dialog;
        dialog.run.console.SetHostText(host);
        WriteFile("ONE.TAG", line + "\r\n");
        ASSERT_TRUE(dialog.Run("L\x1bY"));
        // The wide character would cross the 80th cell: it is left out whole.
        const std::string kept = host == HostText::Utf8 ? line.substr(0, 79) : line.substr(0, 80);
        EXPECT_EQ(dialog.Message(),
                  kMessage + std::string(kSignature) + "\r\n... " + kept + "\r\n");
    }
}

TEST(HostTextTaglines, The255CutFallsBeforeACharacterThatCrossesIt) {
    const struct {
        const char* name;
        std::string line;
        std::size_t utf8Length, plainLength;
    } cases[] = {
        {"two bytes across", std::string(254, 'a') + "\xC3\xBC" + "zz", 254, 255},
        {"four bytes across", std::string(253, 'a') + "\xF0\x9F\x98\x80", 253, 255},
        {"ends at the cut", std::string(253, 'a') + "\xC3\xBC" + "zz", 255, 255},
        {"invalid bytes cut as bytes", std::string(254, 'a') + "\xFC\xFC", 255, 255},
    };
    // In the first case the two-byte character fills bytes 255 and 256, so a UTF-8 host stops at
    // 254. In the third it fills 254 and 255 and just fits. A byte host cuts at 255 whatever
    // stands there.
    for (const auto& c : cases) {
        for (HostText host : {HostText::Utf8, HostText::Bytes}) {
            SCOPED_TRACE(std::string(c.name) + (host == HostText::Utf8 ? ", UTF-8" : ", bytes"));
            ScratchDir dir;
            WriteFile("T.TAG", c.line + "\r\n");
            TestRun run;
            run.console.SetHostText(host);
            // No dialog runs here, so the tagfile is set directly. With a single line in it, the
            // random position has no effect on the result.
            run.state.tags.CurrentTagFile = "T.TAG";
            PickTagline(run.state, false);
            const std::size_t length = host == HostText::Utf8 ? c.utf8Length : c.plainLength;
            EXPECT_EQ(run.state.tags.ChosenTagline.str(), c.line.substr(0, length));
        }
    }
}

}  // namespace
}  // namespace tolma
