// The encoder: the block it appends for files of the telling sizes, the
// header's name, the screen lines, and the message it creates or keeps.
#include "uucode/uu_encoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/text_ops.h"
#include "uu_fixture.h"

namespace tolma {
namespace {

using test::UuRun;

// The leading "\r\n" belongs to the block: it ends an unterminated last line of the message, or
// leaves an empty line after a terminated one. The closing grave accent is added here, so callers
// pass just the lines that carry data.
std::string Block(const std::string& name, const std::vector<std::string>& dataLines) {
    std::string block = "\r\nbegin 644 " + name + "\r\n";
    for (const std::string& line : dataLines) block += line + "\r\n";
    return block + "`\r\nend\r\n";
}

std::string Counting(int size) {
    std::string bytes;
    for (int i = 0; i < size; ++i) bytes += static_cast<char>(i);
    return bytes;
}

// The first character of a line is its byte count plus 32, so 45 gives "M". "A" is 01000001, split
// into 010000 and 01 padded to 010000, both 16 and so "0": the line is "!00", with no filler up to
// four characters. 100 bytes make lines of 45, 45 and 10, the last starting with "*".
TEST(UuEncoder, BlocksForTheTellingSizes) {
    const std::string zeros45(45, '\0');
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // The closing line alone stands for the empty file's data.
        {"", {}},
        {"A", {"!00"}},
        {"AB", {"\"04("}},
        {zeros45, {"M" + std::string(60, '`')}},
        {zeros45 + "\xFF", {"M" + std::string(60, '`'), "!_P"}},
        {Counting(100),
         {"M``$\"`P0%!@<(\"0H+#`T.#Q`1$A,4%187&!D:&QP='A\\@(2(C)\"4F)R@I*BLL",
          "M+2XO,#$R,S0U-C<X.3H[/#T^/T!!0D-$149'2$E*2TQ-3D]045)35%565UA9", "*6EM<75Y?8&%B8P"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        // Encoding appends to the message, so each case needs a run and a message of its own.
        UuRun run;
        test::WriteFile(run.dir / "DATA.BIN", c.bytes);
        test::WriteFile(run.state.MessageFileName.str(), "Hello\r\n");
        EncodeFile(run.state, run.dir / "DATA.BIN", run.state.MessageFileName);
        EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()),
                  "Hello\r\n" + Block("DATA.BIN", c.lines));
    }
}

TEST(UuEncoder, ScreenShowsUpperCaseWhileTheHeaderKeepsTheTypedCase) {
    UuRun run;
    test::WriteFile(run.dir / "picture.gif", std::string(45, 'x'));
    test::WriteFile(run.state.MessageFileName.str(), "");
    const std::string typed = run.dir / "picture.gif";
    EncodeFile(run.state, typed, run.state.MessageFileName);
    const Screen& s = run.console.screen();
    EXPECT_EQ(UuRun::Row(s, 9), "");
    EXPECT_EQ(UuRun::Row(s, 10), "              Encoding: " + UpperCase(typed).str());
    EXPECT_EQ(UuRun::Row(s, 11),
              "                    To: " + UpperCase(run.state.MessageFileName).str());
    EXPECT_EQ(UuRun::Row(s, 12), "              Bytes Remaining:       0 (  0%)");
    EXPECT_EQ(UuRun::Row(s, 14), "              Done!");
    // Row() starts at column 2 and the text has 14 blanks in front, so column 16 is the first
    // letter of "Encoding". Attribute 7 is light grey on black.
    EXPECT_EQ(s.At(16, 10).attr, 7);
    const std::vector<std::string> lines =
        test::SplitLines(test::ReadFile(run.state.MessageFileName.str()));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "begin 644 picture.gif");
    EXPECT_TRUE(run.backend.delays.empty());  // no pause after Done!
}

TEST(UuEncoder, HeaderNameIsTheTypedNameAfterItsLastSeparator) {
    // The separator is an argument, so the DOS and the POSIX form can both be tested on one
    // system. A colon does not separate: "A:DATA.ZIP" keeps its drive letter.
    EXPECT_EQ(UuHeaderName("C:\\DATA\\PICTURE.GIF", '\\'), "PICTURE.GIF");
    EXPECT_EQ(UuHeaderName("A:DATA.ZIP", '\\'), "A:DATA.ZIP");
    EXPECT_EQ(UuHeaderName("/home/me/picture.gif", '/'), "picture.gif");
    EXPECT_EQ(UuHeaderName("plain.txt", '/'), "plain.txt");
}

TEST(UuEncoder, ProgressCountsDownAndIsDrawnAtMostTwentyTimesASecond) {
    // Every tick count read moves the clock on by 10 ms.
    struct TickingBackend : test::UuBackend {
        std::uint32_t TickCount() override {
            ++reads;
            // Time moves just when the encoder asks for it, so the result does not depend on the
            // speed of the machine.
            return ticks += 10;
        }
        int reads = 0;
    };
    TickingBackend backend;
    Console console(backend, Edition::Dos);
    RunState state(console);
    test::ScratchDir dir;
    test::WriteFile(dir / "DATA.BIN", std::string(450 * 45, 'x'));  // 450 data lines
    EncodeFile(state, dir / "DATA.BIN", dir / "MSG");
    // The clock is looked at every few lines; however long the work took, no
    // more than 20 pictures a second are drawn, and drawing goes on meanwhile.
    const int span = backend.reads * 10;
    EXPECT_GE(span, 200);
    EXPECT_LE(backend.presents, span / 50 + 1);
    EXPECT_GE(backend.presents, span / 50 - 1);
    // Each picture shows fewer bytes and a smaller share left than the one before.
    long previous = 450 * 45 + 1, previousPercent = 101;
    for (const Screen& screen : backend.presented) {
        // No window is set on this console, so the text stands in row 4 of the whole screen. In
        // the fixture's window, whose top is row 9, the same line is screen row 12.
        const std::string row(screen.RowText(4));
        ASSERT_EQ(row.substr(0, 31), "              Bytes Remaining: ");
        // The label takes 31 characters, the count the next 7 and the percentage 3 more from
        // offset 40. Both numbers are right-aligned, and stol skips the blanks in front.
        const long left = std::stol(row.substr(31, 7));
        const long percent = std::stol(row.substr(40, 3));
        EXPECT_LT(left, previous);
        EXPECT_LE(percent, previousPercent);
        EXPECT_EQ(percent, std::lround(left * 100.0 / (450 * 45)));
        previous = left;
        previousPercent = percent;
    }
    // Read from the console and not from the presented screens, since the final state need not
    // have been drawn within the time limit.
    EXPECT_EQ(std::string(console.screen().RowText(4)).substr(0, 45),
              "              Bytes Remaining:       0 (  0%)");
}

TEST(UuEncoder, MissingMessageIsCreatedHoldingOnlyTheBlock) {
    UuRun run;
    test::WriteFile(run.dir / "ab.c", "Cat");
    EncodeFile(run.state, run.dir / "ab.c", run.state.MessageFileName);
    EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()), Block("ab.c", {"#0V%T"}));
}

TEST(UuEncoder, AppendsAfterAnUnterminatedLastLineAndAtAnEndOfFileMark) {
    UuRun run;
    test::WriteFile(run.dir / "ab.c", "Cat");
    test::WriteFile(run.state.MessageFileName.str(), "Hello");
    EncodeFile(run.state, run.dir / "ab.c", run.state.MessageFileName);
    EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()), "Hello" + Block("ab.c", {"#0V%T"}));

    // 0x1A is the DOS end-of-file character. The block has to start where the first one stood, and
    // both must be gone; text behind such a mark would be cut off for programs that stop there.
    test::WriteFile(run.state.MessageFileName.str(), "Hi\r\n\x1A\x1A");
    EncodeFile(run.state, run.dir / "ab.c", run.state.MessageFileName);
    EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()), "Hi\r\n" + Block("ab.c", {"#0V%T"}));
}

TEST(UuEncoder, EncodingTheMessageIntoItselfCarriesItsOldContent) {
    UuRun run;
    test::WriteFile(run.state.MessageFileName.str(), "Cat");
    // Source and destination are one file. The block must hold the three bytes that were there
    // before the append, not the lines being added.
    EncodeFile(run.state, run.state.MessageFileName, run.state.MessageFileName);
    EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()),
              "Cat" + Block("MESSAGE.TXT", {"#0V%T"}));
}

TEST(UuEncoder, MenuEntryRulesForTheTypedName) {
    UuRun run;
    // The file exists, so it is the length of its name alone that makes the menu pass it over.
    test::WriteFile(run.dir / "ab", "xy");
    test::WriteFile(run.state.MessageFileName.str(), "Hello\r\n");
    // A name shorter than 3 characters is passed over without a word.
    run.backend.Type("E");
    run.backend.Type("ab\r");
    // A name that does not exist is reported for 1.5 s.
    run.backend.Type("e");
    run.backend.Type("nothere\r");
    run.Menu();
    EXPECT_EQ(test::ReadFile(run.state.MessageFileName.str()), "Hello\r\n");
    // Two entries but a single pause: the short name caused none, and the stored screen belongs to
    // the missing file.
    ASSERT_EQ(run.backend.atDelay.size(), 1u);
    EXPECT_EQ(run.backend.delays, std::vector<int>{1500});
    const Screen& s = run.backend.atDelay[0];
    EXPECT_EQ(UuRun::Row(s, 19).substr(23), "Enter Filename:");
    EXPECT_EQ(UuRun::Row(s, 21).substr(23), "Error! Can't Open nothere");
    EXPECT_EQ(s.At(25, 21).attr & 0x0F, 15);
    // "Error" covers columns 25 to 29, so column 30 is the exclamation mark, where the bright
    // colour has already ended.
    EXPECT_EQ(s.At(30, 21).attr & 0x0F, 7);
}

TEST(UuEncoder, MenuCellsAndKeys) {
    UuRun run;
    // None of these keys is a menu choice. They must be read and dropped, and the menu left by the
    // Esc that Menu() adds, so no key remains at the end.
    run.backend.Type("xq\r");
    run.backend.Extended(72);  // an arrow key only redraws the menu
    run.Menu();
    const Screen& s = run.backend.shown;
    EXPECT_EQ(UuRun::Row(s, 12).substr(23), "UU Encoding/Decoding Menu:");
    EXPECT_EQ(UuRun::Row(s, 14).substr(23), "( E ) Encode A File Into Message");
    EXPECT_EQ(UuRun::Row(s, 15).substr(23), "( D ) Decode The Message To File");
    EXPECT_EQ(UuRun::Row(s, 17).substr(23), "(Esc) Quit Back To Main Menu");
    EXPECT_EQ(UuRun::Row(s, 19).substr(23), "Selection:");
    EXPECT_EQ(s.At(27, 14).attr & 0x0F, 9);   // the E
    EXPECT_EQ(s.At(31, 14).attr & 0x0F, 15);  // the item's text
    EXPECT_EQ(s.At(25, 12).attr & 0x0F, 15);
    // "Selection:" fills columns 25 to 34 and a blank follows, so the cursor waits at 36.
    EXPECT_EQ(s.CursorColumn(), 36);
    EXPECT_EQ(s.CursorRow(), 19);
    EXPECT_EQ(run.backend.KeysLeft(), 0u);
}

}  // namespace
}  // namespace tolma
