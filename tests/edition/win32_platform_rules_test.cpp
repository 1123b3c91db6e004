// The host-independent rules of the Win32 platform layer: the command line a
// child is started with, its exit status, and console key events as DOS keys.
#include <gtest/gtest.h>

#include "edition/windows_child_run.h"
#include "edition/windows_keys.h"

namespace tolma {
namespace {

// Quotes are added only for an empty argument or one with a blank, a tab or a quote mark; an empty
// one would otherwise vanish from the line. Backslashes matter only in front of a quote mark: in
// the case of one backslash and a quote mark, the backslash is doubled and the mark gets its own,
// which makes three backslashes before it.
TEST(Win32CommandLine, EachArgumentComesBackWholeFromTheStandardParser) {
    struct Case {
        const char* argument;
        const char* quoted;
    } cases[] = {
        {"-sta", "-sta"},
        {"TOLMA.TMP", "TOLMA.TMP"},
        {"", "\"\""},
        {"John Doe", "\"John Doe\""},
        {"tab\there", "\"tab\there\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\PGP\\", "C:\\PGP\\"},              // no blank: backslashes stay as they are
        {"C:\\MY DIR\\", "\"C:\\MY DIR\\\\\""},  // before the closing quote: doubled
        {"a\\\"b", "\"a\\\\\\\"b\""},            // backslash then quote mark
        {"a\\\\b c", "\"a\\\\b c\""},            // backslashes not before a quote stay
        {"&|<>^%", "&|<>^%"},                    // no shell reads it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(QuoteArgument(c.argument), c.quoted);
    }
}

// A path with a blank must be quoted, or the program name would end at the blank. The arguments
// follow the rules of QuoteArgument, so an empty one still takes its place as a pair of quotes.
TEST(Win32CommandLine, ProgramPathIsQuotedWithoutEscapes) {
    EXPECT_EQ(BuildCommandLine("C:\\PGP\\PGP.EXE", {"-sta", "TOLMA.TMP", "-u", "John Doe"}),
              "C:\\PGP\\PGP.EXE -sta TOLMA.TMP -u \"John Doe\"");
    EXPECT_EQ(BuildCommandLine("C:\\Program Files\\PGP\\PGP.EXE", {}),
              "\"C:\\Program Files\\PGP\\PGP.EXE\"");
    EXPECT_EQ(BuildCommandLine("ED.EXE", {""}), "ED.EXE \"\"");
}

// The match needs the dot and ignores case, so a file named just BAT is not a batch file. In the
// command line an extra pair of quotes encloses everything after /c: with /s the interpreter
// strips that outer pair and keeps the inner ones. Path and arguments are quoted even without a
// blank, which keeps the & in A&B.MSG from separating two commands.
TEST(Win32CommandLine, BatchFilesGetQuotedArgumentsOrAreRefused) {
    EXPECT_TRUE(IsBatchFile("C:\\BIN\\EDIT.BAT"));
    EXPECT_TRUE(IsBatchFile("spell.cmd"));
    EXPECT_FALSE(IsBatchFile("PGP.EXE"));
    EXPECT_FALSE(IsBatchFile("BAT"));

    EXPECT_EQ(BuildBatchCommandLine("C:\\WINDOWS\\system32\\cmd.exe", "C:\\BIN\\EDIT.BAT",
                                    {"C:\\MAIL\\A&B.MSG"}),
              "C:\\WINDOWS\\system32\\cmd.exe /d /s /c \"\"C:\\BIN\\EDIT.BAT\" "
              "\"C:\\MAIL\\A&B.MSG\"\"");
    // What the interpreter would expand or end a quote with cannot be passed.
    for (const char* unsafe : {"100%", "a\"b", "!x!", "a\r\nb"}) {
        SCOPED_TRACE(unsafe);
        EXPECT_FALSE(BuildBatchCommandLine("cmd.exe", "EDIT.BAT", {unsafe}).has_value());
    }
    // The batch file's own path is held to the same rule as its arguments.
    EXPECT_FALSE(BuildBatchCommandLine("cmd.exe", "%X%.BAT", {}).has_value());
}

// Codes up to 255 pass unchanged. A larger one keeps its low byte and gains 0x100, so 0xC0000005
// gives 0x105. When that low byte is zero it becomes 0xFF, as 256 does, so that a caller looking
// at the low byte alone cannot take the failure for success.
TEST(Win32ChildStatus, LargeExitCodesNeverReadAsSuccess) {
    EXPECT_EQ(ChildStatusFromExitCode(0), 0);
    EXPECT_EQ(ChildStatusFromExitCode(1), 1);
    EXPECT_EQ(ChildStatusFromExitCode(255), 255);
    EXPECT_EQ(ChildStatusFromExitCode(256), 0x1FF);
    EXPECT_EQ(ChildStatusFromExitCode(0xC000013Au), 0x13A);  // ended by Ctrl-C
    EXPECT_EQ(ChildStatusFromExitCode(0xC0000005u), 0x105);  // access violation
}

// Builds a single key press; whether the key is down and how often it repeats stay at the struct's
// defaults. A character of -1 means the event carried none, and -2 one that code page 437 lacks.
WindowsKeyEvent Key(int virtualKey, int scanCode, int character, std::uint32_t state = 0) {
    WindowsKeyEvent event;
    event.virtualKey = virtualKey;
    event.scanCode = scanCode;
    event.character = character;
    event.controlState = state;
    return event;
}

// A key without a character gives 0 and its scan code, so Up with 0x48 gives 0, 72. Alt takes the
// same path even though a character is present, but right Alt with left Ctrl is AltGr and types
// its character. Esc and Enter still give 27 and 13 without one. Shift or Alt alone gives nothing,
// not a scan code.
TEST(Win32Keys, EventsBecomeCharactersOrZeroAndScanCode) {
    struct Case {
        const char* name;
        WindowsKeyEvent event;
        std::vector<int> bytes;
    } cases[] = {
        {"a", Key(0x41, 0x1E, 'a'), {'a'}},
        {"Enter", Key(0x0D, 0x1C, 13), {13}},
        {"Esc", Key(0x1B, 0x01, 27), {27}},
        {"Esc without its character", Key(0x1B, 0x01, -1), {27}},
        {"Enter without its character", Key(0x0D, 0x1C, -1), {13}},
        {"Tab", Key(0x09, 0x0F, 9), {9}},
        {"Backspace", Key(0x08, 0x0E, 8), {8}},
        {"Up", Key(0x26, 0x48, -1), {0, 72}},
        {"grey Down", Key(0x28, 0x50, -1, 0x0100 /* ENHANCED_KEY */), {0, 80}},
        {"Home", Key(0x24, 0x47, -1), {0, 71}},
        {"PgDn", Key(0x22, 0x51, -1), {0, 81}},
        {"Del", Key(0x2E, 0x53, -1), {0, 83}},
        {"Alt+A", Key(0x41, 0x1E, 'a', kLeftAltPressed), {0, 30}},
        {"Right Alt+A", Key(0x41, 0x1E, 'a', kRightAltPressed), {0, 30}},
        {"AltGr+Q types @", Key(0x51, 0x10, '@', kRightAltPressed | kLeftCtrlPressed), {'@'}},
        {"e acute", Key(0xDE, 0x28, 0x82), {0x82}},
        {"a character code page 437 lacks", Key(0x41, 0x1E, -2), {}},
        {"Shift alone", Key(0x10, 0x2A, -1), {}},
        {"Alt alone", Key(0x12, 0x38, -1, kLeftAltPressed), {}},
        {"Ctrl-C", Key(0x43, 0x2E, 3, kLeftCtrlPressed), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyBytesFromEvent(c.event), c.bytes);
    }
}

// Up is used because it gives two bytes: a repeat must send the whole pair again, 0, 72, 0, 72, or
// a reader would take a lone 72 for a letter.
TEST(Win32Keys, ReleasesTypeNothingAndRepeatsRepeat) {
    WindowsKeyEvent up = Key(0x26, 0x48, -1);
    up.keyDown = false;
    EXPECT_TRUE(KeyBytesFromEvent(up).empty());
    WindowsKeyEvent held = Key(0x26, 0x48, -1);
    held.repeatCount = 3;
    EXPECT_EQ(KeyBytesFromEvent(held), (std::vector<int>{0, 72, 0, 72, 0, 72}));
}

}  // namespace
}  // namespace tolma
