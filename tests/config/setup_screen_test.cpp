/*
 * Drives the Setup screen with scripted keys and checks what it draws, stores and writes. SetupRun
 * prepares a configuration in a scratch directory, Answer queues the keys for one item, and Run
 * adds the closing Esc and starts SetupScreen, so answers have to be queued before Run.
 * SnapshotBackend keeps the screen at each delay, because a message is gone again by the time
 * Setup returns. A test that leaves out the Esc ends in OutOfKeys and can look at the screen
 * before it is left. Tests that change a program or file path in state.config directly call
 * SplitCommands again, as the launch texts are derived from it.
 */
#include "config/setup_screen.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "config/config_codec.h"
#include "config/config_file.h"
#include "config/launch_commands.h"
#include "config_test_support.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::WriteFile;

// A test backend that also keeps the screen as it stood at each delay, so a
// message shown for a while can be checked while it shows.
struct SnapshotBackend : test::TestBackend {
    void Present(Screen& screen) override {
        TestBackend::Present(screen);
        // Delay is given no screen, so the latest one is copied here for it to use.
        lastPresented = screen;
    }
    void Delay(int milliseconds) override {
        TestBackend::Delay(milliseconds);
        // One screen is added per delay, so atDelay[0] belongs to the first. A message counts as
        // shown only if it was presented before the delay began.
        atDelay.push_back(lastPresented);
    }
    Screen lastPresented;
    std::vector<Screen> atDelay;
};

// The Setup screen over a configuration whose programs exist, in a scratch
// directory. Positions are those of the menu window (2, 9, 78, 22).
struct SetupRun {
    // The order of these members matters: console is built on backend and state on console.
    // Members are destroyed in reverse order, so the scratch directory outlives everything that
    // may use its files.
    test::ScratchDir dir;
    SnapshotBackend backend;
    Console console{backend, Edition::Dos};
    RunState state{console};

    SetupRun() {
        // Empty files are enough, since Setup only looks whether they can be found.
        WriteFile("ed", "");
        WriteFile("view", "");
        WriteFile("fix", "");
        ConfigRecord& c = state.config;
        c = test::NothingSetRecord();
        c.UserName = "JOHN DOE";
        c.PgpPath = "/opt/pgp/";
        c.EditorPath = dir / "ed";
        c.KludgeLine = "TEAR";
        c.AutoDetect = true;
        state.ConfigFileName = "TOLMA.CFG";
        state.MessageFileName = "MSG.TXT";
        // The split comes last because it needs both the paths and the message file name; item 3
        // then shows "ed MSG.TXT" behind the directory.
        SplitCommands(state);
    }
    // Picks an item, empties its field and types a new answer.
    void Answer(char item, std::size_t currentLength, std::string_view typed) {
        backend.Key(item);
        // Key 8 is Backspace. The editing line starts from the current value, so currentLength has
        // to match its length, or old characters stay in front of the typed ones. A length of 0
        // with nothing typed accepts the value unchanged.
        for (std::size_t i = 0; i < currentLength; ++i) backend.Key(8);
        backend.Type(typed);
        backend.Type("\r");
    }
    void Run() {
        backend.Type("\x1b");
        SetupScreen(state);
    }
    // Window-relative cells of a screen.
    static std::string TextOf(const Screen& screen, int column, int row, int length) {
        std::string s;
        // The window starts at screen cell (2, 9), so its column 1, row 1 is 1 + 1 and 8 + 1.
        for (int i = 0; i < length; ++i)
            s += static_cast<char>(screen.At(1 + column + i, 8 + row).ch);
        return s;
    }
    std::string Text(int column, int row, int length) const {
        return TextOf(console.screen(), column, row, length);
    }
    // Columns 2 to 78 make the window 77 cells wide.
    std::string Line(int row) const { return Text(1, row, 77); }
    std::uint8_t Attr(int column, int row) const {
        return console.screen().At(1 + column, 8 + row).attr;
    }
};

std::string Padded(std::string text, std::size_t width = 77) {
    // Besides padding, resize cuts a longer text, so a line with a long scratch path is compared
    // by its first 77 characters.
    text.resize(width, ' ');
    return text;
}

TEST(SetupScreen, ShowsEveryItemLineAtItsCellsAndSavesOnEsc) {
    SetupRun run;
    // The old file is longer than a record. If saving only wrote over its beginning, some of the z
    // bytes would remain and the last check would fail.
    WriteFile("TOLMA.CFG", std::string(1000, 'z'));
    run.Run();
    const std::string editor = run.dir / "ed";
    // Items 3, 6, 9 and A show the program, a space and the arguments as split, which is why a
    // program that is switched off reads "NONE " with a blank behind it.
    const struct {
        int row;
        const char* label;
        std::string value;
    } lines[] = {
        {2, "1 - Name: ", "JOHN DOE"},
        {3, "2 - Path To PGP: ", "/opt/pgp/"},
        {4, "3 - External Editor: ", editor + " MSG.TXT"},
        {5, "4 - Signature File: ", "NONE"},
        {6, "5 - Kludge Line: ", "TEAR"},
        {7, "6 - External Viewer: ", "NONE "},
        {8, "7 - Auto-Detect Encrypted Messages? ", "YES"},
        {9, "8 - Default Tagfile: ", "NONE"},
        {10, "9 - After Edit Util: ", "NONE "},
        {11, "0 - Path To Tagline Files: ", "NONE"},
        {12, "A - Path To Spell Checker: ", "NONE "},
    };
    EXPECT_EQ(run.Line(1), Padded(" Setup Options (ESC Quits):"));
    EXPECT_EQ(run.Attr(2, 1), 0x0F);
    for (const auto& line : lines) {
        SCOPED_TRACE(line.label);
        EXPECT_EQ(run.Line(line.row), Padded("    " + std::string(line.label) + line.value));
        EXPECT_EQ(run.Attr(5, line.row), 0x0F);  // the item key
        EXPECT_EQ(run.Attr(7, line.row), 0x07);  // the dash
        EXPECT_EQ(run.Attr(9, line.row), 0x0F);  // the label
        // Four blanks stand before the key, so the label text starts in column 5. "1 - Name: " has
        // 10 characters, which puts its value in column 15.
        int valueColumn = 5 + static_cast<int>(std::string(line.label).size());
        EXPECT_EQ(run.Attr(valueColumn, line.row), 0x07);
    }
    EXPECT_EQ(run.Line(13), Padded(" Selection: "));
    // The last row names the file that Esc writes, in full.
    EXPECT_EQ(run.Line(14), Padded(" Config File: " + (run.dir / "TOLMA.CFG")));
    EXPECT_EQ(run.Attr(2, 14), 0x07);
    EXPECT_EQ(run.Attr(15, 14), 0x0F);
    EXPECT_EQ(run.console.screen().RowText(8), std::string(80, ' '));  // nothing outside
    // Leaving saves, even unchanged, and drops what followed the record.
    EXPECT_EQ(test::ReadFile("TOLMA.CFG"), test::AsString(EncodeConfigRecord(run.state.config)));
}

TEST(SetupScreen, ALongConfigFileNameIsCutToTheWindowKeepingItsEnd) {
    SetupRun run;
    // 50 + 1 + 30 characters, with "/TOLMA.CFG" behind them, already exceed the row before the
    // scratch directory is put in front.
    const std::string folder = std::string(50, 'c') + "/" + std::string(30, 'd');
    std::filesystem::create_directories(folder);
    run.state.ConfigFileName = folder + "/TOLMA.CFG";
    run.Run();
    const std::string full = run.dir / (folder + "/TOLMA.CFG");
    // 75 cells from column 2: the window's last cell stays unwritten, so
    // nothing scrolled.
    EXPECT_EQ(run.Line(14), Padded(" Config File: ..." + full.substr(full.size() - 59)));
    EXPECT_EQ(run.Line(1), Padded(" Setup Options (ESC Quits):"));
    // Only the display is cut; the record is still written under the full name.
    EXPECT_EQ(test::ReadFile(folder + "/TOLMA.CFG").size(), kConfigRecordSize);
}

TEST(SetupScreen, TheEditingLineStartsFromTheCurrentValue) {
    SetupRun run;
    run.backend.Type("x1");  // x is no item
    EXPECT_THROW(SetupScreen(run.state), test::OutOfKeys);
    // The two brackets enclose 75 cells: 8 for the name and 67 fillers.
    EXPECT_EQ(run.Line(13), "[JOHN DOE" + std::string(67, '\xFE') + "]");
    EXPECT_EQ(run.Attr(1, 13), 0x07);
    EXPECT_EQ(run.Attr(2, 13), 0x0F);
    // The name fills columns 2 to 9, so column 10 is the first filler. The cursor waits there too,
    // at screen column 11, ready to append.
    EXPECT_EQ(run.Attr(10, 13), 0x01);
    EXPECT_EQ(run.console.screen().CursorColumn(), 1 + 10);
}

TEST(SetupScreen, AutoDetectTogglesWithNoCoveringTheS) {
    SetupRun once;
    once.backend.Type("7");
    EXPECT_THROW(SetupScreen(once.state), test::OutOfKeys);
    // The label has 36 characters, so the value starts in column 41. NO is one letter shorter than
    // YES and needs a blank after it, or the screen would read NOS.
    EXPECT_EQ(once.Text(41, 8, 4), "NO  ");
    EXPECT_FALSE(once.state.config.AutoDetect);

    SetupRun twice;
    twice.backend.Type("77");
    twice.Run();
    EXPECT_EQ(twice.Text(41, 8, 4), "YES ");
    EXPECT_TRUE(twice.state.config.AutoDetect);
}

TEST(SetupScreen, TooShortAnswersKeepTheNameButSwitchTheViewerOff) {
    SetupRun run;
    run.state.config.ViewerPath = run.dir / "view";
    SplitCommands(run.state);
    // An empty answer and a single letter both count as too short. The name survives them, while
    // the same kind of answer switches the viewer off.
    run.Answer('1', 8, "");
    run.Answer('1', 8, "x");
    run.Answer('6', run.state.config.ViewerPath.size(), "v");
    run.Run();
    EXPECT_EQ(run.state.config.UserName, "JOHN DOE");
    EXPECT_EQ(run.Line(2), Padded("    1 - Name: JOHN DOE"));
    EXPECT_EQ(run.state.config.ViewerPath, "NONE");
    EXPECT_EQ(run.state.launch.ViewerProgram, "NONE");
    // The split above left MSG.TXT here. SplitCommands itself keeps old arguments when the program
    // is NONE, so the empty text shows that Setup clears them.
    EXPECT_EQ(run.state.launch.ViewerArgs, "");
    EXPECT_EQ(run.Line(7), Padded("    6 - External Viewer: NONE "));
    EXPECT_TRUE(run.backend.delays.empty());
}

TEST(SetupScreen, AcceptedAnswersAreStoredAndRedrawn) {
    SetupRun run;
    const std::string viewer = run.dir / "view";
    // The name is stored in capitals. The path below keeps its case, as it may matter to the host,
    // and gains a closing slash.
    run.Answer('1', 8, "jane roe");
    run.Answer('2', 9, "/usr/Local/pgp");
    // 5 asks for a kludge choice, q is no choice and is passed over, and b picks BOTH without
    // Enter.
    run.backend.Type("5qb");
    run.Answer('6', 4, viewer + " -r @F");
    run.Run();
    const ConfigRecord& c = run.state.config;
    EXPECT_EQ(c.UserName, "JANE ROE");
    EXPECT_EQ(c.PgpPath, "/usr/Local/pgp/");
    EXPECT_EQ(c.KludgeLine, "BOTH");
    EXPECT_EQ(c.ViewerPath, viewer + " -r @F");
    EXPECT_EQ(run.Line(2), Padded("    1 - Name: JANE ROE"));
    EXPECT_EQ(run.Line(3), Padded("    2 - Path To PGP: /usr/Local/pgp/"));
    EXPECT_EQ(run.Line(6), Padded("    5 - Kludge Line: BOTH"));
    // The screen shows the message file name where the record keeps @F; storing the shown text
    // would tie the viewer to this one message.
    EXPECT_EQ(run.Line(7), Padded("    6 - External Viewer: " + viewer + " -r MSG.TXT"));
    EXPECT_EQ(run.Line(13), Padded(" Selection: "));
    EXPECT_TRUE(run.backend.delays.empty());
    EXPECT_EQ(test::ReadFile("TOLMA.CFG"), test::AsString(EncodeConfigRecord(c)));
}

TEST(SetupScreen, AMissingTagDirectoryIsShownForASecondAndAHalfAndSwitchedOff) {
    SetupRun run;
    run.Answer('0', 4, "/no/such/dir");
    run.Run();
    ASSERT_EQ(run.backend.delays, std::vector<int>{1500});
    // The message takes over the selection row, and the row above it must stay as it was. Both are
    // read from the snapshot, because the later checks see the row restored.
    const Screen& shown = run.backend.atDelay[0];
    EXPECT_EQ(SetupRun::TextOf(shown, 1, 13, 77), Padded("Can't Find The Directory: /no/such/dir"));
    EXPECT_EQ(SetupRun::TextOf(shown, 1, 12, 77), Padded("    A - Path To Spell Checker: NONE "));
    EXPECT_EQ(run.state.config.TagPath, "NONE");
    EXPECT_EQ(run.Line(11), Padded("    0 - Path To Tagline Files: NONE"));
    EXPECT_EQ(run.Line(13), Padded(" Selection: "));
}

TEST(SetupScreen, AnExistingTagDirectoryGetsItsSeparator) {
    SetupRun run;
    // The scratch path is typed without a closing slash. Because the directory exists, the answer
    // is kept and no message delays the screen.
    run.Answer('0', 4, run.dir.path());
    run.Run();
    EXPECT_EQ(run.state.config.TagPath, run.dir.path() + "/");
    EXPECT_TRUE(run.backend.delays.empty());
}

TEST(SetupScreen, AfterEditAnsweredNoneIsSwitchedOff) {
    SetupRun run;
    run.state.config.AfterEditUtil = run.dir / "fix";
    SplitCommands(run.state);
    // The answer is typed in small letters and still has to be recognised and stored as NONE.
    run.Answer('9', run.state.config.AfterEditUtil.size(), "none");
    run.Run();
    EXPECT_EQ(run.state.config.AfterEditUtil, "NONE");
    EXPECT_EQ(run.state.launch.AfterEditProgram, "NONE");
    EXPECT_EQ(run.state.launch.AfterEditArgs, "");
    EXPECT_EQ(run.Line(10), Padded("    9 - After Edit Util: NONE "));
    // The label has 21 characters, so the value starts in column 26 and is grey like the other
    // values, also after the redraw.
    EXPECT_EQ(run.Attr(26, 10), 0x07);
}

TEST(SetupScreen, MissingThingsAreReportedAndSomeAreSwitchedOff) {
    // For the launched programs the message names only the program, so "/no/ed @F" is reported as
    // /no/ed, while the record keeps the whole command. Only the after-edit utility and the spell
    // checker are replaced by NONE here; the other items keep an answer that was not found.
    const struct {
        char item;
        const char* typed;
        const char* message;
        const char* stored;  // "" when the typed value stays
    } cases[] = {
        {'3', "/no/ed @F", "Can't Find /no/ed", ""},
        {'4', "/no/my.sig", "Can't Find: /no/my.sig", ""},
        {'6', "/no/view", "Can't Find /no/view", ""},
        {'8', "/no/main.tag", "Can't Find: /no/main.tag", ""},
        {'9', "/no/fix", "Can't Find /no/fix", "NONE"},
        {'A', "/no/spell", "Can't Find /no/spell", "NONE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        SetupRun run;
        // Of these items only the editor has a value to begin with; the others hold NONE, which
        // takes four backspaces.
        std::size_t current = c.item == '3' ? run.state.config.EditorPath.size() : 4;
        run.Answer(c.item, current, c.typed);
        run.Run();
        // The assertion also guards the next line, which reads atDelay[0].
        ASSERT_EQ(run.backend.delays, std::vector<int>{1500});
        EXPECT_EQ(SetupRun::TextOf(run.backend.atDelay[0], 1, 13, 77), Padded(c.message));
        const ConfigRecord& r = run.state.config;
        const Str79* field = c.item == '3'   ? &r.EditorPath
                             : c.item == '4' ? &r.SignatureFile
                             : c.item == '6' ? &r.ViewerPath
                             : c.item == '8' ? &r.DefaultTagFile
                             : c.item == '9' ? &r.AfterEditUtil
                                             : &r.SpellChecker;
        // An empty stored text selects the typed value as the expected one.
        EXPECT_EQ(*field, *c.stored ? c.stored : c.typed);
        EXPECT_EQ(run.Line(13), Padded(" Selection: "));
    }
}

TEST(SetupScreen, SpellCheckerNoneAndOneLetterAnswers) {
    SetupRun run;
    run.state.config.SpellChecker = run.dir / "fix";
    SplitCommands(run.state);
    // The small letter picks the same item as the capital. The split before it had put MSG.TXT
    // into SpellArgs, so the empty arguments checked below were cleared by this answer.
    run.Answer('a', run.state.config.SpellChecker.size(), "NONE");
    run.Answer('A', 4, "x");  // too short: no change
    run.Run();
    EXPECT_EQ(run.state.config.SpellChecker, "NONE");
    EXPECT_EQ(run.state.launch.SpellProgram, "NONE");
    EXPECT_EQ(run.state.launch.SpellArgs, "");
    EXPECT_EQ(run.Line(12), Padded("    A - Path To Spell Checker: NONE "));
}

// The record holds code page 437 ("gr\x81n" is "grün"); Setup looks for the
// host form of what it checks, and shows the name's own cells.
TEST(SetupScreen, ChecksLookForTheHostsFormOfTheName) {
    const struct {
        char item;
        const char* message;  // the words before the name, when it is not found
    } items[] = {
        {'3', "Can't Find /"},
        {'4', "Can't Find: /"},
        {'8', "Can't Find: /"},
        {'0', "Can't Find The Directory: /"},
    };
    // The disk holds only the UTF-8 name. A UTF-8 host converts byte 81 to C3 BC and finds it; a
    // host that uses the bytes as they are looks for a different name and has to report it
    // missing.
    for (HostText host : {HostText::Utf8, HostText::Bytes}) {
        for (const auto& c : items) {
            const bool utf8 = host == HostText::Utf8;
            SCOPED_TRACE(std::string(1, c.item) + (utf8 ? " UTF-8" : " bytes"));
            SetupRun run;
            run.console.SetHostText(host);
            // On the disk the name is the UTF-8 of "grün".
            if (c.item == '0')
                ::mkdir("gr\xC3\xBCn", 0700);
            else
                WriteFile("gr\xC3\xBCn", "");
            const std::string name = "/gr\x81n";
            ConfigRecord& r = run.state.config;
            // The reference lets one body serve all four items. The field is filled directly, not
            // typed, so the check meets a name that came from the record.
            Str79& field = c.item == '3'   ? r.EditorPath
                           : c.item == '4' ? r.SignatureFile
                           : c.item == '8' ? r.DefaultTagFile
                                           : r.TagPath;
            field = run.dir.path() + name;
            SplitCommands(run.state);
            run.Answer(c.item, 0, "");  // Enter takes the name as it stands
            run.Run();
            if (utf8) {
                EXPECT_TRUE(run.backend.delays.empty());
                continue;
            }
            ASSERT_EQ(run.backend.delays, std::vector<int>{1500});
            const std::string shown = SetupRun::TextOf(run.backend.atDelay[0], 1, 13, 77);
            // rfind from position 0 matches only at the start, so this tests that the message
            // begins with the expected words.
            EXPECT_EQ(shown.rfind(c.message, 0), 0u) << shown;
            // The blank behind the name shows that it ends there, with byte 81 in one cell and not
            // as the two bytes of its UTF-8 form.
            EXPECT_NE(shown.find(name + " "), std::string::npos) << shown;
        }
    }
}

}  // namespace
}  // namespace tolma
