/*
 * Drives the main menu and the key management menu with scripted keys and checks the screen cells,
 * the child programs started and the message file afterwards. MenuRun sets up the screen and a
 * configuration in which the operations can run, and its backend hook records the window of each
 * child run. A script either ends in Esc, so that the menu returns, or runs dry, so that
 * test::OutOfKeys leaves the menu and the screen stays as it was while waiting for a key. One
 * marked frame cell tells whether an operation redrew the whole frame or only the menu window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/key_menu.h"
#include "app/main_menu.h"
#include "console/frame.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

constexpr const char* kMessage = "MSG.TXT";
constexpr char kEsc[] = "\x1b";

// A frame cell outside the menu window, marked so that a test can tell
// whether the frame was drawn again.
constexpr int kMarkColumn = 1, kMarkRow = 2;
constexpr Cell kMark{'@', 0x4E};

// The menus as the start-up leaves them: a message file in a scratch
// directory, the frame and the banner on the screen.
struct InScratchDir {
    // Being the first base of MenuRun, this is built before TestRun and destroyed after it, so the
    // directory is there for as long as the run is.
    test::ScratchDir dir;
};

struct MenuRun : InScratchDir, test::TestRun {
    explicit MenuRun(Edition edition = Edition::Dos) : test::TestRun(edition) {
        state.MessageFileName = kMessage;
        state.ConfigFileName = "TOLMA.CFG";
        test::WriteFile(kMessage, "Hello\r\n");
        ConfigurePrograms();
        console.FullScreen();
        DrawMainScreen(console);
        DrawBanner(console);
        // The mark goes in last, because DrawMainScreen writes to this cell too and would wipe it
        // out.
        screen().Put(kMarkColumn, kMarkRow, kMark);
    }
    // Every operation finds its program; PGP writes the output file it is
    // told to write, as a successful run does.
    void ConfigurePrograms() {
        ConfigRecord& config = state.config;
        // This replaces the whole record, so the fields set below have to come after it.
        config = test::NothingSetRecord();
        config.UserName = "Demo User";
        config.PgpPath = "/pgp/";
        config.ViewerPath = "VIEWER";
        test::SwitchOffLaunchPrograms(state.launch);
        state.launch.EditorProgram = "EDITOR";
        state.launch.EditorArgs = kMessage;
        state.launch.ViewerProgram = "VIEWER";
        state.launch.ViewerArgs = kMessage;
        // Empty files are enough, since the child runs are answered by onRun below.
        test::WriteFile("EDITOR", "");
        test::WriteFile("VIEWER", "");
        // The hook holds this, so a MenuRun must stay where it was built: a copy or a move would
        // leave the hook writing to the old object.
        backend.onRun = [this](const test::ChildRun& child) {
            runWindows.push_back(console.screen().CurrentWindow());
            // Written as i + 1 < size so that an empty argument list skips the loop instead of
            // wrapping below zero, and so that a trailing -o without a file name is never followed
            // past the end.
            for (std::size_t i = 0; i + 1 < child.args.size(); ++i)
                if (child.args[i] == "-o" || child.args[i] == "-O")
                    test::WriteFile(child.args[i + 1], "From PGP\r\n");
            return ChildResult{true, 0, 0};
        };
    }
    // The whole cell is compared, so a change of either the character or the attribute counts as a
    // redraw.
    bool FrameRedrawn() const { return console.screen().At(kMarkColumn, kMarkRow) != kMark; }
    // Foreground of each cell, one hex digit.
    std::string Colours(int column, int row, int length) const {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string text;
        // Only the low four bits of the attribute are the foreground: 0x4E gives 'E' and 0x07
        // gives '7'.
        for (int i = 0; i < length; ++i) text += kHex[Attr(column + i, row) & 0x0F];
        return text;
    }
    // The window in force at the start of each child run, in the order of the runs.
    std::vector<Window> runWindows;
};

struct GoldenRow {
    int row;  // screen row
    const char* text;
    const char* colours;  // foreground digits; a blank, or the end, means any colour
};

// Compares text and foreground colours row by row, starting at the given column. Both colour
// strings are brought to the length of the text before they are compared, so a colour string
// longer than its text is cut off without a failure.
void ExpectRows(const MenuRun& run, int column, std::initializer_list<GoldenRow> rows) {
    for (const GoldenRow& golden : rows) {
        SCOPED_TRACE("row " + std::to_string(golden.row));
        std::string text(golden.text);
        int length = static_cast<int>(text.size());
        EXPECT_EQ(run.Text(column, golden.row, length), text);
        std::string shown = run.Colours(column, golden.row, length);
        std::string expected(golden.colours);
        // Cells whose colour does not matter are blanked in the shown string, and the resize below
        // pads the expected one with blanks to match. With empty golden colours and 30 characters
        // of text, both sides become 30 blanks.
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (i >= expected.size() || expected[i] == ' ') shown[i] = ' ';
        expected.resize(shown.size(), ' ');
        EXPECT_EQ(shown, expected);
    }
}

// Every cell of the menu window outside `column`..`column`+`width`-1 is a
// blank on black, as the clear before the items left it.
void ExpectMenuWindowBlankOutside(const MenuRun& run, int column, int width) {
    for (int row = 9; row <= 22; ++row)
        for (int col = 2; col <= 78; ++col) {
            // The background is checked in each cell of the window, the items' own cells included;
            // only the test for a blank character is limited to the cells outside them.
            const Cell& cell = run.console.screen().At(col, row);
            EXPECT_EQ(cell.attr & 0xF0, 0) << col << "," << row;
            if (col < column || col >= column + width) {
                EXPECT_EQ(cell.ch, ' ') << col << "," << row;
            }
        }
}

TEST(MainMenu, ItemsAtTheirCells) {
    MenuRun run;
    run.backend.Type(kEsc);
    MainMenu(run.state);
    // The colour digits follow the text cell by cell: in "( 1 ) Sign" the bracket and blank are 7,
    // the key and the blank after it 9, the closing bracket and blank 7, and the title F.
    ExpectRows(run, 27,
               {
                   {9, "                              ", ""},
                   {10, "( 1 ) Sign Message ", "779977FFFFFFFFFFFF "},
                   {11, "( 2 ) Encrypt Message ", "779977FFFFFFFFFFFFFFF "},
                   {12, "( 3 ) Encrypt & Sign Message ", "779977FFFFFFFFFFFFFFFFFFFFFF "},
                   {13, "( D ) Decrypt Message ", "779977FFFFFFFFFFFFFFF "},
                   {14, "( E ) Edit Message ", "779977FFFFFFFFFFFF "},
                   {15, "( L ) Look At Message ", "779977FFFFFFFFFFFFFFF "},
                   {16, "( K ) Kill Message (No Save) ", "779977FFFFFFFFFFFFFFFFFFFFFF "},
                   {17, "( U ) UU Encode/Decode ", "779977FFFFFFFFFFFFFFFF "},
                   {18, "( M ) Key Management ", "779977FFFFFFFFFFFFFF "},
                   {19, "( S ) Setup ", "779977FFFFF "},
                   {20, "(Esc) Quit ", "799977FFFF "},
                   {21, "                              ", ""},
                   {22, "Selection: ", "FFFFFFFFF77"},
               });
    ExpectMenuWindowBlankOutside(run, 27, 30);
    // "Selection: " is 11 characters long and starts at column 27, so the cursor waits at 27 + 11
    // = 38.
    EXPECT_EQ(run.screen().CursorColumn(), 38);
    EXPECT_EQ(run.screen().CursorRow(), 22);
    // Esc leaves at once: no redraw of the frame.
    EXPECT_FALSE(run.FrameRedrawn());
}

TEST(KeyManagementMenu, ItemsAtTheirCells) {
    MenuRun run;
    run.backend.Type("m");  // lower case opens it too
    // The keys run out while the key menu waits, and the exception passes through both menus, so
    // the key menu is still on the screen.
    EXPECT_THROW(MainMenu(run.state), test::OutOfKeys);
    ExpectRows(run, 21,
               {
                   {9, "                                              ", ""},
                   {10, "Key Management: ", "FFFFFFFFFFFFFF7 "},
                   {11, "( 1 ) Append Your Public Key To Message ",
                    "779977FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF "},
                   {12, "( 2 ) Adopt Keys From Message To Public Ring ",
                    "779977FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF "},
                   {13, "( 3 ) View Your Public Keyring ", "779977FFFFFFFFFFFFFFFFFFFFFFFF "},
                   {14, "( 4 ) Remove Keys From Your Public Keyring ",
                    "779977FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF "},
                   {15, "( 5 ) Edit Your Secret Key ", "779977FFFFFFFFFFFFFFFFFFFF "},
                   {16, "                                              ", ""},
                   {17, "( G ) Generate A Key Pair ", "779977FFFFFFFFFFFFFFFFFFF "},
                   {18, "( R ) Revoke Your Key ", "779977FFFFFFFFFFFFFFF "},
                   {19, "                                              ", ""},
                   {20, "(Esc) Quit Back To Main Menu ", "799977FFFFFFFFFFFFFFFFFFFFFF "},
                   {21, "                                              ", ""},
                   {22, "Selection: ", "FFFFFFFFF77"},
               });
    ExpectMenuWindowBlankOutside(run, 21, 46);
    // The same 11 characters from column 21 put the cursor at 32.
    EXPECT_EQ(run.screen().CursorColumn(), 32);
    EXPECT_EQ(run.screen().CursorRow(), 22);
}

// P, in either menu, shows the last PGP run's lines in the viewer, all of
// them reachable; Esc brings the menu back.
TEST(MainMenu, PShowsTheLastPgpOutputInBothMenus) {
    // The empty string stays in the main menu; "M" opens the key menu first.
    for (std::string_view menu : {"", "M"}) {
        for (bool end : {false, true}) {
            SCOPED_TRACE(std::string(menu) + (end ? " End" : ""));
            MenuRun run;
            for (int i = 1; i <= 30; ++i)
                run.backend.childText.push_back("gpg line " + std::to_string(i));
            run.backend.Type(menu);
            run.backend.Type("p");
            if (end) run.backend.Extended(79);
            // The viewer waits for its next key: the screen as it shows.
            EXPECT_THROW(MainMenu(run.state), test::OutOfKeys);
            EXPECT_EQ(run.Text(62, 1, 18), "Viewing PGP Output");
            // Rows 2 to 24 hold 23 lines of output. With 30 lines, the first page shows 1 to 23
            // and End shows 30 - 23 + 1 = 8 to 30.
            EXPECT_EQ(run.Text(1, 2, 12), end ? "gpg line 8  " : "gpg line 1  ");
            EXPECT_EQ(run.Text(1, 24, 12), end ? "gpg line 30 " : "gpg line 23 ");
            EXPECT_EQ(run.Text(1, 25, 27), " Last PGP Output, 30 Lines ");
        }
    }
    MenuRun run;
    run.backend.Type("p");
    // The first Esc closes the viewer, the second leaves the main menu.
    run.backend.Type(kEsc);
    run.backend.Type(kEsc);
    MainMenu(run.state);
    EXPECT_EQ(run.Text(27, 10, 18), "( 1 ) Sign Message");
}

TEST(MainMenu, KillAsksAndOnlyYErases) {
    struct Case {
        const char* keys;
        bool erased;
    };
    // Enter counts as no, as n does. In the last case x, 1 and Esc are not taken as answers: the
    // question goes on waiting, and the Y after them still erases the message.
    const Case cases[] = {
        {"KY", true}, {"ky", true}, {"K\r", false}, {"Kn", false}, {"Kx1\x1bY", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        MenuRun run;
        run.backend.Type(c.keys);
        run.backend.Type(kEsc);
        MainMenu(run.state);
        EXPECT_EQ(test::Exists(kMessage), !c.erased);
        // No key may be left over: the closing Esc must have reached the menu, not been spent on
        // the question or left unread.
        EXPECT_EQ(run.backend.KeysLeft(), 0u);
        // The menu stays up: drawn again with its selection line.
        EXPECT_EQ(run.Text(27, 22, 12), "Selection:  ");
        EXPECT_EQ(run.Text(27, 10, 18), "( 1 ) Sign Message");
        EXPECT_FALSE(run.FrameRedrawn());
    }
}

TEST(MainMenu, KillQuestionReplacesTheSelectionLine) {
    MenuRun run;
    run.backend.Type("K");
    EXPECT_THROW(MainMenu(run.state), test::OutOfKeys);
    ExpectRows(run, 27, {{22, "Are You Sure? (y/N) ", "FFFFFFFFFFFFFF7F7F77"}});
    // The 32 cells from column 47 reach the window's right edge at 78, so nothing else is left on
    // the line after the 20 characters of the question.
    EXPECT_EQ(run.Text(47, 22, 32), std::string(32, ' '));
    EXPECT_EQ(run.screen().CursorColumn(), 47);
    EXPECT_TRUE(test::Exists(kMessage));
}

// Left arrow's scan code is K and Home's is G: without the swallow, the
// arrow and the keys typed after it would kill the message or start a key
// operation.
TEST(MainMenu, CursorKeySwallowsTypedAheadKeys) {
    MenuRun run;
    run.backend.Extended(75);
    // Two keys are typed ahead on purpose. If only Y were dropped, 1 would still start signing,
    // and the frame would be redrawn.
    run.backend.Type("Y1");
    EXPECT_THROW(MainMenu(run.state), test::OutOfKeys);
    EXPECT_TRUE(test::Exists(kMessage));
    EXPECT_FALSE(run.FrameRedrawn());
    EXPECT_EQ(run.Text(27, 10, 18), "( 1 ) Sign Message");
    EXPECT_EQ(run.Text(27, 22, 12), "Selection:  ");
}

TEST(KeyManagementMenu, CursorKeySwallowsTypedAheadKeys) {
    MenuRun run;
    run.backend.Type("M");
    run.backend.Extended(71);
    run.backend.Type("3");
    EXPECT_THROW(MainMenu(run.state), test::OutOfKeys);
    EXPECT_FALSE(run.FrameRedrawn());
    // An empty list shows that neither the cursor key's code, 71 or 'G', generated a key pair nor
    // the 3 after it opened the keyring.
    EXPECT_TRUE(run.backend.runs.empty());
    EXPECT_EQ(run.Text(21, 10, 15), "Key Management:");
}

TEST(MainMenu, KeysThatStartNothingLeaveEverythingAsItWas) {
    const struct {
        const char* name;
        const char* keys;
        bool messageFile;
    } cases[] = {
        {"L without a message file", "L", false},
        {"keys the menu does not offer", "xZ9 \r\x08", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuRun run;
        if (!c.messageFile) {
            // The case means something only if the file is really gone, so a failed remove ends
            // the test here.
            ASSERT_EQ(::remove(kMessage), 0);
        }
        run.backend.Type(c.keys);
        run.backend.Type(kEsc);
        MainMenu(run.state);
        EXPECT_FALSE(run.FrameRedrawn());
        EXPECT_TRUE(run.backend.runs.empty());
        EXPECT_EQ(test::Exists(kMessage), c.messageFile);
    }
}

TEST(KeyManagementMenu, EscReturnsWithoutRedrawingTheFrame) {
    MenuRun run;
    // The Esc in this string closes the key menu; the one typed next leaves the main menu.
    run.backend.Type("m\x1b");
    run.backend.Type(kEsc);
    MainMenu(run.state);
    EXPECT_FALSE(run.FrameRedrawn());
    // The main menu draws its own items again.
    EXPECT_EQ(run.Text(27, 10, 18), "( 1 ) Sign Message");
    // The key menu starts at column 21, six columns left of the main menu's 27, so these six cells
    // would still show its text if the window were not cleared in between.
    EXPECT_EQ(run.Text(21, 10, 6), "      ");
}

TEST(KeyManagementMenu, KeyOperationClearsAndRedrawsTheFrame) {
    MenuRun run;
    // Row 1 lies outside the menu window, so clearing just that window would leave these
    // characters standing.
    for (int col = 1; col <= 80; ++col) run.screen().Put(col, 1, Cell{'t', 0x1F});
    run.backend.Type("3\r\x1b");
    KeyManagementMenu(run.state);
    EXPECT_TRUE(run.FrameRedrawn());
    // The screen was cleared before the frame came back.
    EXPECT_EQ(run.Text(1, 1, 80), std::string(80, ' '));
    EXPECT_EQ(run.Text(21, 10, 15), "Key Management:");
}

struct DispatchCase {
    const char* keys;     // after them, Esc leaves the menu
    const char* program;  // the first child run's program
    const char* option;   // and its first argument
};

// Checks the first child run by program and first argument, and the window of every run. The
// ASSERT lines leave only this helper, not the calling test, which goes on with its own checks.
void ExpectDispatch(MenuRun& run, const DispatchCase& c) {
    ASSERT_FALSE(run.backend.runs.empty());
    EXPECT_EQ(run.backend.runs[0].path, c.program);
    ASSERT_FALSE(run.backend.runs[0].args.empty());
    EXPECT_EQ(run.backend.runs[0].args[0], c.option);
    // Children must start with the full screen as their window, not the menu's columns 2 to 78 and
    // rows 9 to 22.
    for (const Window& window : run.runWindows) EXPECT_EQ(window, (Window{1, 1, 80, 25}));
    EXPECT_EQ(run.backend.KeysLeft(), 0u);
    // Drawn again afterwards: the frame, then the menu's items.
    EXPECT_TRUE(run.FrameRedrawn());
    // The first of these cells held the mark. Finding the frame's own character there shows that
    // the frame was drawn again, not just that the mark was cleared.
    EXPECT_EQ(run.Text(1, 2, 2), "\xDB\xDB");
}

TEST(MainMenu, ItemsRunTheirOperationsOnTheFullScreenAndRedraw) {
    // Items 2 and 3 ask for a recipient before PGP runs, so their keys go on with a name and
    // Enter.
    const DispatchCase cases[] = {
        {"1", "/pgp/pgp", "-STA"},        {"2bob\r", "/pgp/pgp", "-eatw"},
        {"3bob\r", "/pgp/pgp", "-eastw"}, {"d", "/pgp/pgp", "TOLMA.TMP"},
        {"e", "EDITOR", kMessage},        {"l", "VIEWER", kMessage},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.keys);
        MenuRun run;
        run.backend.Type(c.keys);
        run.backend.Type(kEsc);
        MainMenu(run.state);
        ExpectDispatch(run, c);
        EXPECT_EQ(run.Text(27, 10, 18), "( 1 ) Sign Message");
    }
}

TEST(KeyManagementMenu, ItemsRunTheirKeyOperationsAndRedraw) {
    const DispatchCase cases[] = {
        {"1", "/pgp/pgp", "-kxa"},        {"2", "/pgp/pgp", "-ka"}, {"3\r", "/pgp/pgp", "-kvm"},
        {"4bob\r", "/pgp/pgp", "-kr"},    {"5", "/pgp/pgp", "-ke"}, {"g", "/pgp/pgp", "-kg"},
        {"rIAGREE\r", "/pgp/pgp", "-kd"},
    };
    for (const DispatchCase& c : cases) {
        SCOPED_TRACE(c.keys);
        MenuRun run;
        run.backend.Type(c.keys);
        run.backend.Type(kEsc);
        // The key menu is called directly, so a single Esc is enough to return.
        KeyManagementMenu(run.state);
        ExpectDispatch(run, c);
        EXPECT_EQ(run.Text(21, 10, 15), "Key Management:");
    }
}

TEST(MainMenu, RecipientPromptStandsBelowTheSelectionLine) {
    for (const char* key : {"2", "3"}) {
        SCOPED_TRACE(key);
        MenuRun run;
        run.backend.Type(key);
        EXPECT_THROW(MainMenu(run.state), test::OutOfKeys);
        EXPECT_EQ(run.Text(27, 22, 23), "Enter Recipients Name: ");
        // The prompt is 23 characters from column 27, which puts the field's opening bracket at
        // column 50.
        EXPECT_EQ(run.Text(50, 22, 1), "[");
    }
}

TEST(MainMenu, EmptyRecipientRunsNothing) {
    MenuRun run;
    // Each Enter gives an empty name and must lead back to the menu, or the following 3 and Esc
    // would not be read as menu keys.
    run.backend.Type("2\r3\r\x1b");
    MainMenu(run.state);
    EXPECT_TRUE(run.backend.runs.empty());
    EXPECT_EQ(test::ReadFile(kMessage), "Hello\r\n");
}

TEST(MainMenu, UuAndSetupDrawInTheMenuWindow) {
    // The Esc in each string is for the screen that the item opens; the one typed afterwards
    // leaves the main menu.
    for (const char* keys : {"U\x1b", "s\x1b"}) {
        SCOPED_TRACE(keys);
        MenuRun run;
        run.backend.Type(keys);
        run.backend.Type(kEsc);
        MainMenu(run.state);
        EXPECT_FALSE(run.FrameRedrawn());
        EXPECT_TRUE(run.backend.runs.empty());
        EXPECT_EQ(run.Text(27, 10, 18), "( 1 ) Sign Message");
    }
}

}  // namespace
}  // namespace tolma
