#include "base/host_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/input_field.h"
#include "files/text_file.h"
#include "platform/posix/host_locale.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

// Lines of file text and the cells they show as on a UTF-8 host.
TEST(HostText, Utf8TextShowsOneCharacterPerCell) {
    const struct {
        const char* name;
        std::string text;
        std::string cells;
    } cases[] = {
        {"ASCII", "Hello, world", "Hello, world"},
        {"Latin",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         "Gr\x81\xE1"
         "e"},
        {"Greek with a form", "\xCE\xB1\xCE\xB2", "\xE0\xFE"},  // alpha has one, beta not
        {"Cyrillic", "\xD0\x96", "\xFE"},
        {"box drawing", "\xE2\x95\x94\xE2\x95\x90", "\xC9\xCD"},
        {"CJK is wide", "\xE6\x9D\xB1\xE4\xBA\xAC", "\xDE\xDD\xDE\xDD"},
        {"emoji is wide", "\xF0\x9F\x98\x80!", "\xDE\xDD!"},
        {"Latin-1 bytes stay",
         "Gr\xFC\xDF"
         "e",
         "Gr\xFC\xDF"
         "e"},
        {"CP437 bytes stay", "\xB0\xB1\xC9\xCD\xCD", "\xB0\xB1\xC9\xCD\xCD"},
        // A code page 437 pair that is also well-formed UTF-8 reads as UTF-8.
        {"box pair that is UTF-8", "\xCD\xBB", "\xFE"},
        {"lone continuation",
         "a\x80"
         "b",
         "a\x80"
         "b"},
        {"sequence cut short", "a\xC3", "a\xC3"},
        {"overlong form", "\xC0\xAF", "\xC0\xAF"},
        {"surrogate", "\xED\xA0\x80", "\xED\xA0\x80"},
        {"past 10FFFF", "\xF4\x90\x80\x80", "\xF4\x90\x80\x80"},
        {"control symbols act as text, not keys", "\xE2\x99\xAA", "\xFE"},
        {"control bytes stay", "a\tb\x07", "a\tb\x07"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ScreenForm(c.text, HostText::Utf8), c.cells);
        EXPECT_EQ(ScreenForm(c.text, HostText::Bytes), c.text);
    }
}

TEST(HostText, CellCutsNeverSplitACharacter) {
    const struct {
        const char* name;
        std::string text;
        std::size_t cells, utf8Bytes, plainBytes;
    } cases[] = {
        {"ASCII", "abcdef", 4, 4, 4},
        {"two-byte characters", "\xC3\xBC\xC3\xBC\xC3\xBC", 2, 4, 2},
        {"wide character fits whole", "a\xE6\x9D\xB1", 3, 4, 3},
        {"wide character left out", "a\xE6\x9D\xB1", 2, 1, 2},
        {"invalid bytes are a cell each", "\xFC\xFC\xFC", 2, 2, 2},
        {"shorter than the cut", "\xC3\xBC", 80, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BytesForCells(c.text, c.cells, HostText::Utf8), c.utf8Bytes);
        EXPECT_EQ(BytesForCells(c.text, c.cells, HostText::Bytes), c.plainBytes);
    }
}

TEST(HostText, CharacterCutFallsBeforeASequenceThatCrossesTheLimit) {
    const struct {
        const char* name;
        std::string text;
        std::size_t limit, cut;
    } cases[] = {
        {"fits", "abc", 5, 3},
        {"ASCII", "abcdef", 4, 4},
        {"two bytes across", "abc\xC3\xBC", 4, 3},
        {"two bytes end at the limit", "ab\xC3\xBCx", 4, 4},
        {"three bytes, one in", "abc\xE6\x9D\xB1", 4, 3},
        {"three bytes, two in", "ab\xE6\x9D\xB1", 4, 2},
        {"four bytes, three in", "a\xF0\x9F\x98\x80", 4, 1},
        {"invalid bytes cut as bytes", "abc\xFC\xFC", 4, 4},
        {"a lead byte without its rest", "abc\xC3x", 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CharacterCut(c.text, c.limit), c.cut);
    }
}

TEST(HostText, Cp437TextLeavesAsUtf8OnAUtf8Host) {
    EXPECT_EQ(HostForm("J\x81rgen \xC9\xCD", HostText::Utf8),
              "J\xC3\xBCrgen \xE2\x95\x94\xE2\x95\x90");
    EXPECT_EQ(HostForm("J\x81rgen", HostText::Bytes), "J\x81rgen");
    // Every character comes back as itself when shown again.
    std::string all;
    for (int byte = 0x80; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(ScreenForm(HostForm(all, HostText::Utf8), HostText::Utf8), all);
}

TEST(HostLocale, FollowsTheEnvironmentsCodeset) {
    const char* saved = std::getenv("LC_ALL");
    const std::string restore = saved ? saved : "";
    ::setenv("LC_ALL", "C.UTF-8", 1);
    EXPECT_TRUE(HostIsUtf8());
    ::setenv("LC_ALL", "C", 1);
    EXPECT_FALSE(HostIsUtf8());
    if (saved)
        ::setenv("LC_ALL", restore.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

}  // namespace
}  // namespace tolma

namespace tolma {
namespace {

// Message lines read on a UTF-8 host are cut at 255 bytes in front of a
// character that would cross the cut; elsewhere the cut is 255 bytes.
TEST(HostText, TextLinesAreCutBeforeACharacterThatCrossesThe255Cut) {
    const struct {
        const char* name;
        std::string line;
        std::size_t utf8Length, plainLength;
    } cases[] = {
        {"two bytes across", std::string(254, 'a') + "\xC3\xBC" + "zz", 254, 255},
        {"three bytes across", std::string(254, 'a') + "\xE6\x9D\xB1", 254, 255},
        {"ends at the cut", std::string(253, 'a') + "\xC3\xBC" + "zz", 255, 255},
        {"invalid bytes cut as bytes", std::string(254, 'a') + "\xFC\xFC", 255, 255},
        {"short line",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         7, 7},
    };
    test::ScratchDir dir;
    for (const auto& c : cases) {
        for (HostText host : {HostText::Utf8, HostText::Bytes}) {
            SCOPED_TRACE(std::string(c.name) + (host == HostText::Utf8 ? ", UTF-8" : ", bytes"));
            test::WriteFile("m.txt", c.line + "\r\nnext\r\n");
            TextReader reader("m.txt", host);
            const std::size_t length = host == HostText::Utf8 ? c.utf8Length : c.plainLength;
            EXPECT_EQ(reader.ReadLine().str(), c.line.substr(0, length));
            EXPECT_EQ(reader.ReadLine().str(), "next");
        }
    }
}

// Windows outside UTF-8: file text stays code page 437 bytes, what leaves
// takes the ANSI code page (here a piece of 1252: ü, é, and no ═).
TEST(HostText, Cp437TextLeavesInTheAnsiCodePageOnAnAnsiHost) {
    AnsiForms forms;
    forms[0x81 - 0x80] = "\xFC";
    forms[0x82 - 0x80] = "\xE9";
    UseAnsiForms(forms);
    EXPECT_EQ(HostForm("J\x81rgen \x82\xCD", HostText::Ansi), "J\xFCrgen \xE9?");
    EXPECT_EQ(HostFormCut("\x81\x81\x81", HostText::Ansi, 2), "\xFC\xFC");
    EXPECT_EQ(ScreenForm("\xC3\xBC\xFC", HostText::Ansi), "\xC3\xBC\xFC");
    EXPECT_EQ(CharacterCount("\xC3\xBC", HostText::Ansi), 2u);
    EXPECT_EQ(BytesForCells("\xC3\xBC\xFC", 2, HostText::Ansi), 2u);
    // Typed characters with a code page 437 form enter the fields.
    for (HostText host : {HostText::Ansi, HostText::Utf8, HostText::Bytes}) {
        test::TestRun run;
        run.console.SetHostText(host);
        run.backend.Type("J\x81r\r");
        EXPECT_EQ(InputField(run.console, 10, 2, 3, 15, 9, '.'),
                  host == HostText::Bytes ? "Jr" : "J\x81r");
    }
}

// Names the system gave are in the ANSI code page: each character shows as
// its code page 437 cell, the placeholder where there is none, and a
// double-byte character is one character, whatever its second byte is.
TEST(HostText, NamesShowAsTheirCharactersOnAnAnsiHost) {
    AnsiForms forms;
    AnsiLeadBytes leadBytes{};
    const struct {
        const char* name;
        std::string shown;
    } singleByte[] = {
        // A piece of 1252: ü FCh, é E9h; the euro sign 80h, code page 437 lacks.
        {"M\xE9.TXT", "M\x82.TXT"},
        {"\xFC\x80z", "\x81\xFEz"},
        {"plain", "plain"},
    };
    forms[0x81 - 0x80] = "\xFC";
    forms[0x82 - 0x80] = "\xE9";
    UseAnsiForms(forms);
    for (const auto& c : singleByte) EXPECT_EQ(NameScreenForm(c.name, HostText::Ansi), c.shown);
    // A name put in the host's form shows as it was typed.
    EXPECT_EQ(NameScreenForm(HostForm("GR\x81N\x82", HostText::Ansi), HostText::Ansi),
              "GR\x81N\x82");
    // File text is not a name: it stays code page 437.
    EXPECT_EQ(ScreenForm("M\xE9", HostText::Ansi), "M\xE9");

    const struct {
        const char* name;
        std::string shown;
    } doubleByte[] = {
        // A piece of 932: the line 2500h (code page 437 C4h) is 84h 9Fh; the
        // kana 83h 5Ch has no form, and its 5Ch is no backslash.
        {"a\x84\x9F", "a\xC4"},
        {"\x83\x5C.TXT", "\xFE.TXT"},
        {"A\x83", "A\xFE"},  // a lead byte cut off from its second byte
    };
    forms = {};
    forms[0xC4 - 0x80] = "\x84\x9F";
    leadBytes[0x83 - 0x80] = leadBytes[0x84 - 0x80] = true;
    UseAnsiForms(forms, leadBytes);
    for (const auto& c : doubleByte) EXPECT_EQ(NameScreenForm(c.name, HostText::Ansi), c.shown);

    // Elsewhere a name is host text like any other.
    EXPECT_EQ(NameScreenForm("M\xC3\xA9\xE9", HostText::Utf8), "M\x82\xE9");
    EXPECT_EQ(NameScreenForm("M\xC3\xA9\xE9", HostText::Bytes), "M\xC3\xA9\xE9");
}

}  // namespace
}  // namespace tolma
