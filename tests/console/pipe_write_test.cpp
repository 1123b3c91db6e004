/*
 * Checks how text with pipe colour codes reaches the screen, and how numbers convert to and from
 * text, in both editions. CheckCases gives each row a fresh screen and compares the visible text
 * and the final attribute. In the Dos edition a pipe swallows up to two characters after it even
 * when they are no colour, while in Win32 an unknown code stays visible as text.
 */
#include "console/pipe_write.h"

#include <gtest/gtest.h>

#include "support/test_backend.h"

namespace tolma {
namespace {

struct PipeCase {
    const char* text;
    const char* shown;
    // The low four bits are the text colour and the high four the background: |14 turns 17h into
    // 1Eh, and |23 gives 77h because 23 - 16 = 7 goes into the background.
    std::uint8_t attrAfter;  // starting from light grey on blue (0x17)
};

void CheckCases(Edition edition, std::initializer_list<PipeCase> cases) {
    for (const PipeCase& c : cases) {
        SCOPED_TRACE(c.text);
        test::TestRun run(edition);
        run.screen().SetAttribute(0x17);
        PipeWrite(run.console, c.text);
        std::string shown(c.shown);
        // Reads one cell more than expected, which must be blank, so that a code character left on
        // the screen is caught.
        EXPECT_EQ(run.Text(1, 1, static_cast<int>(shown.size()) + 1), shown + " ");
        EXPECT_EQ(run.screen().Attribute(), c.attrAfter);
    }
}

// The two characters are read as a number, so " 9" is 9 and "$F" is 15, while "9 " is not a number
// and changes nothing. In "||15X" the first pipe takes "|1", which leaves 5X.
TEST(PipeWrite, DosCodes) {
    CheckCases(Edition::Dos, {
                                 {"|07Thanks", "Thanks", 0x17},
                                 {"|14Hi", "Hi", 0x1E},
                                 {"ab|5", "ab", 0x15},
                                 {"a|", "a", 0x17},
                                 {"|00x", "x", 0x17},
                                 {"|24x", "x", 0x17},
                                 {"|-1x", "x", 0x17},
                                 {"|16x", "x", 0x07},
                                 {"|23x", "x", 0x77},
                                 {"|abX", "X", 0x17},
                                 {"| 9X", "X", 0x19},
                                 {"|9 X", "X", 0x17},
                                 {"|$FX", "X", 0x1F},
                                 {"||15X", "5X", 0x17},
                                 {"|01|16", "", 0x01},
                             });
}

// |31 gives F7h, as 31 - 16 = 15 becomes the background. In the last row the pair 0Eh 0Fh turns
// literal mode on and 0Fh 0Eh turns it off, so the first |15 is shown and the second sets the
// colour.
TEST(PipeWrite, Win32Codes) {
    CheckCases(Edition::Win32, {
                                   {"a|b", "a|b", 0x17},
                                   {"|00x", "x", 0x07},
                                   {"|20x", "x", 0x47},
                                   {"|31x", "x", 0xF7},
                                   {"|40x", "|40x", 0x17},
                                   {"|abX", "|abX", 0x17},
                                   {"a|", "a|", 0x17},
                                   {"|14Hi", "Hi", 0x1E},
                                   {"|\x0e\x0f|15x|\x0f\x0e|15y", "|15xy", 0x1F},
                               });
}

TEST(PipeWrite, Win32CrEndsTheLineOutsideLiteralMode) {
    test::TestRun run(Edition::Win32);
    PipeWrite(run.console, "ab|crcd");
    EXPECT_EQ(run.Text(1, 1, 3), "ab ");
    EXPECT_EQ(run.Text(1, 2, 3), "cd ");

    test::TestRun literal(Edition::Win32);
    PipeWrite(literal.console,
              "|\x0e\x0f"
              "ab|crcd");
    EXPECT_EQ(literal.Text(1, 1, 7), "ab|crcd");
}

TEST(PipeWrite, LineVariantEndsTheLineAndControlCodesAct) {
    test::TestRun run;
    PipeWriteLn(run.console, "|15one");
    PipeWrite(run.console, "two\r\nthree");
    EXPECT_EQ(run.Text(1, 1, 3), "one");
    EXPECT_EQ(run.Attr(1, 1), 0x0F);
    EXPECT_EQ(run.Text(1, 2, 3), "two");
    EXPECT_EQ(run.Text(1, 3, 5), "three");
}

// The Dos edition keeps 16 bits: 40000 - 65536 = -25536, and 70000 - 65536 = 4464. Text that is
// not wholly a number gives 0; a leading blank is accepted but a trailing one is not, and $
// introduces hex digits.
TEST(Conversions, IntToStrAndStrToIntByEdition) {
    EXPECT_EQ(IntToStr(Edition::Dos, -7), "-7");
    EXPECT_EQ(IntToStr(Edition::Dos, 0), "0");
    EXPECT_EQ(IntToStr(Edition::Dos, 40000), "-25536");
    EXPECT_EQ(IntToStr(Edition::Win32, 40000), "40000");
    struct {
        const char* text;
        long dos;
        long win32;
    } cases[] = {{"12", 12, 12},    {"1a", 0, 0},    {"", 0, 0},        {" +3", 3, 3},
                 {"-12", -12, -12}, {"$1F", 31, 31}, {"$ff", 255, 255}, {"70000", 4464, 70000},
                 {"3 ", 0, 0},      {"-", 0, 0},     {"$", 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(StrToInt(Edition::Dos, c.text), c.dos);
        EXPECT_EQ(StrToInt(Edition::Win32, c.text), c.win32);
    }
}

}  // namespace
}  // namespace tolma
