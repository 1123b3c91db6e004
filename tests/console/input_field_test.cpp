#include "console/input_field.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_backend.h"

namespace tolma {
namespace {

using test::TestRun;

constexpr int kTyped = 15, kFill = 1;
constexpr char kFillChar = '\xFE';
constexpr std::uint8_t kTypedAttr = 0x0F, kFillAttr = 0x01;
constexpr int kLeft = 75, kRight = 77, kHome = 71, kEnd = 79, kDel = 83;

// The cells of a field at row 3 from column 2: characters, and whether each
// shows in the typed ('t') or fill ('f') colour (anything else: '?').
struct FieldCells {
    std::string chars;
    std::string colours;
};

FieldCells CellsOf(const TestRun& run, int length) {
    FieldCells cells;
    for (int column = 2; column < 2 + length; ++column) {
        cells.chars += static_cast<char>(run.console.screen().At(column, 3).ch);
        std::uint8_t attr = run.Attr(column, 3);
        cells.colours += attr == kTypedAttr ? 't' : attr == kFillAttr ? 'f' : '?';
    }
    return cells;
}

std::string Fill(int n) {
    return std::string(static_cast<std::size_t>(n), kFillChar);
}

Str255 Input(TestRun& run, int maximum) {
    return InputField(run.console, maximum, 2, 3, kTyped, kFill, 0xFE);
}

Str255 Edit(TestRun& run, int maximum, std::string_view initial) {
    return EditField(run.console, maximum, 2, 3, kTyped, kFill, 0xFE, initial);
}

TEST(InputField, BackspaceRestoresTheFillCellAndLeavesTheTypedColourSet) {
    TestRun run;
    run.backend.Type("abc\b\r");
    EXPECT_EQ(Input(run, 5), "ab");
    FieldCells cells = CellsOf(run, 6);
    EXPECT_EQ(cells.chars, "ab" + Fill(3) + " ");
    EXPECT_EQ(cells.colours, "ttfff?");
    EXPECT_EQ(run.screen().CursorColumn(), 4);  // where the c stood
    EXPECT_EQ(run.screen().Attribute(), kTypedAttr);
}

TEST(InputField, IgnoresKeysPastTheMaximumButStillTakesBackspaceAndEnter) {
    TestRun run;
    run.backend.Type("abcd");
    run.backend.Extended(kLeft);  // cursor keys change nothing
    run.backend.Type("\b\bx\r");
    EXPECT_EQ(Input(run, 3), "ax");
    EXPECT_EQ(CellsOf(run, 3).chars, "ax" + Fill(1));
}

TEST(InputField, IgnoresEscControlCodesAndBackspaceOnAnEmptyField) {
    TestRun run;
    run.backend.Type("\b\x1b\x01\x7f\xe9");
    run.backend.Extended(kHome);
    run.backend.Type("z\r");
    EXPECT_EQ(Input(run, 4), "z");
    EXPECT_EQ(CellsOf(run, 4).chars, "z" + Fill(3));
    EXPECT_EQ(CellsOf(run, 4).colours, "tfff");
}

TEST(InputField, TabIsACharacterInTheDosEditionAndEndsTheFieldInWin32) {
    TestRun dos(Edition::Dos);
    dos.backend.Type("a\tb\r");
    EXPECT_EQ(Input(dos, 5), "a\tb");
    EXPECT_EQ(dos.backend.KeysLeft(), 0u);

    TestRun win32(Edition::Win32);
    win32.backend.Type("a\tb\r");
    EXPECT_EQ(Input(win32, 5), "a");
    EXPECT_EQ(win32.backend.KeysLeft(), 2u);  // b and Enter were not read
    EXPECT_EQ(CellsOf(win32, 2).chars, "a" + Fill(1));
}

TEST(InputField, WithMaximumZeroDrawsNothingAndReturnsEmpty) {
    TestRun run;
    run.backend.Type("xy\r");
    EXPECT_EQ(Input(run, 0), "");
    EXPECT_EQ(run.screen().RowText(3), std::string(80, ' '));
}

TEST(EditField, BackspaceAndDelInsideTheText) {
    struct Case {
        int key;  // 8 for Backspace, else a scan code
        const char* result;
        int cursorColumn;
    } cases[] = {{8, "ac", 3}, {kDel, "ab", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        TestRun run;
        run.backend.Extended(kLeft);  // cursor after the b
        if (c.key == 8)
            run.backend.Key(8);
        else
            run.backend.Extended(c.key);
        run.backend.Type("\r");
        EXPECT_EQ(Edit(run, 5, "abc"), c.result);
        FieldCells cells = CellsOf(run, 5);
        EXPECT_EQ(cells.chars, std::string(c.result) + Fill(3));
        EXPECT_EQ(cells.colours, "ttfff");
        EXPECT_EQ(run.screen().CursorColumn(), c.cursorColumn);
    }
}

// A key script for the edit cases: characters as typed, keys without a
// character as Ext(scan code).
constexpr int Ext(int scanCode) {
    return 0x100 + scanCode;
}

void Play(TestRun& run, const std::vector<int>& keys) {
    for (int key : keys) {
        if (key >= 0x100)
            run.backend.Extended(key - 0x100);
        else
            run.backend.Key(key);
    }
}

// Backspace at the end, then at the start with nothing in front of the
// cursor; inserting into a full field drops its last character; Right does
// nothing in a full field while End still moves (and y there is ignored);
// Right moves where there is room; a long initial text is cut, and the
// attribute is left as it was found.
TEST(EditField, EditingKeysAtTheEdgesOfTheTextAndOfTheField) {
    const struct {
        const char* name;
        std::vector<int> keys;
        int maximum;
        const char* initial;
        const char* result;
        std::string chars = "";  // the cells from the field's start; "" when not checked
        const char* colours = "";
        int cursorColumn = 0;  // 0 when not checked
        int colour = 7;        // the attribute before
    } cases[] = {
        {"Backspace", {8, Ext(kHome), 8, '\r'}, 4, "abc", "ab", "ab" + Fill(2), "ttff"},
        {"insert in a full field", {Ext(kHome), 'x', '\r'}, 3, "abc", "xab", "xab ", "", 3},
        {"Right, End", {Ext(kHome), Ext(kRight), 'x', Ext(kEnd), 'y', '\r'}, 3, "abc", "xab"},
        {"room", {Ext(kHome), Ext(kRight), 'x', '\r'}, 5, "abc", "axbc", "axbc" + Fill(1), "ttttf"},
        {"long initial text", {0x1b, '\r'}, 3, "abcdef", "abc", "abc ", "ttt?", 0, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestRun run;
        run.console.TextColor(c.colour);
        Play(run, c.keys);
        EXPECT_EQ(Edit(run, c.maximum, c.initial), c.result);
        FieldCells cells = CellsOf(run, static_cast<int>(c.chars.size()));
        if (!c.chars.empty()) {
            EXPECT_EQ(cells.chars, c.chars);
        }
        if (*c.colours) {
            EXPECT_EQ(cells.colours, c.colours);
        }
        if (c.cursorColumn) {
            EXPECT_EQ(run.screen().CursorColumn(), c.cursorColumn);
        }
        EXPECT_EQ(run.screen().Attribute(), c.colour);
    }
}

TEST(EditField, TabIsACharacterInBothEditions) {
    TestRun run(Edition::Win32);
    run.backend.Type("\t\r");
    EXPECT_EQ(Edit(run, 5, "a"), "a\t");
}

TEST(WaitEnter, ShowsThePromptAndIgnoresOtherKeys) {
    TestRun run;
    run.console.GotoXY(3, 5);
    run.backend.Type("x\x1b\r");
    WaitEnter(run.console);
    EXPECT_EQ(run.Text(3, 5, 26), "Press <ENTER> To Continue ");
    EXPECT_EQ(run.Attr(3, 5), 0x0F);
    EXPECT_EQ(run.Attr(10, 5), 0x09);  // ENTER in light blue
    EXPECT_EQ(run.Attr(9, 5), 0x07);
    EXPECT_EQ(run.backend.KeysLeft(), 0u);
    EXPECT_EQ(run.screen().CursorRow(), 5);  // no line end
}

}  // namespace
}  // namespace tolma
