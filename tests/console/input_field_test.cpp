#include "console/input_field.h"

#include <gtest/gtest.h>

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

TEST(EditField, BackspaceAtTheEndAndAtTheStart) {
    TestRun run;
    run.backend.Key(8);
    run.backend.Extended(kHome);
    run.backend.Key(8);  // nothing in front of the cursor
    run.backend.Type("\r");
    EXPECT_EQ(Edit(run, 4, "abc"), "ab");
    EXPECT_EQ(CellsOf(run, 4).chars, "ab" + Fill(2));
    EXPECT_EQ(CellsOf(run, 4).colours, "ttff");
}

TEST(EditField, InsertingIntoAFullFieldDropsTheLastCharacter) {
    TestRun run;
    run.backend.Extended(kHome);
    run.backend.Type("x\r");
    EXPECT_EQ(Edit(run, 3, "abc"), "xab");
    EXPECT_EQ(CellsOf(run, 4).chars, "xab ");
    EXPECT_EQ(run.screen().CursorColumn(), 3);
}

TEST(EditField, RightDoesNothingInAFullFieldWhileEndStillMoves) {
    TestRun full;
    full.backend.Extended(kHome);
    full.backend.Extended(kRight);
    full.backend.Type("x");
    full.backend.Extended(kEnd);
    full.backend.Type("y\r");  // at the end of a full field: ignored
    EXPECT_EQ(Edit(full, 3, "abc"), "xab");

    TestRun roomy;
    roomy.backend.Extended(kHome);
    roomy.backend.Extended(kRight);
    roomy.backend.Type("x\r");
    EXPECT_EQ(Edit(roomy, 5, "abc"), "axbc");
    EXPECT_EQ(CellsOf(roomy, 5).chars, "axbc" + Fill(1));
    EXPECT_EQ(CellsOf(roomy, 5).colours, "ttttf");
}

TEST(EditField, CutsALongInitialTextAndRestoresTheAttribute) {
    TestRun run;
    run.console.TextColor(4);
    run.backend.Type("\x1b\r");
    EXPECT_EQ(Edit(run, 3, "abcdef"), "abc");
    EXPECT_EQ(CellsOf(run, 4).chars, "abc ");
    EXPECT_EQ(CellsOf(run, 3).colours, "ttt");
    EXPECT_EQ(run.screen().Attribute(), 0x04);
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
