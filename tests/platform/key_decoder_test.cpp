/*
 * Turns terminal byte strings into key numbers and compares them with the numbers DOS programs
 * expect. The table tests go through Feed, which drives a KeyQueue with a made-up clock, so they
 * cover the queue's buffering together with the decoder. DecodeKey and FindCursorReport are called
 * directly where a status, a length or a position matters. Each Feed call builds its own queue, so
 * no case can leave bytes behind for the next.
 */
#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/key_queue.h"

namespace tolma {
namespace {

using Status = DecodedKey::Status;

// The key bytes the program reads (0 and the scan code for an extended
// key), fed through the backend's key queue the way a terminal delivers
// them: in the given reads with no time between them, then, when
// `timeoutAtEnd`, the ESC timeout passing after the last one.
std::vector<int> Feed(const std::vector<std::string>& reads, bool timeoutAtEnd) {
    KeyQueue queue;
    std::uint32_t now = 1000;
    for (const std::string& read : reads) {
        queue.AddBytes(read, now);
        // Settling after every read, with no time gone by, makes the queue face each half of a
        // split sequence alone; joining the reads first would hide a decoder that gives up too
        // early.
        queue.Settle(now);
    }
    if (timeoutAtEnd) queue.Settle(now + kEscTimeoutMs);
    // Not fatal, so the caller still compares the keys and its SCOPED_TRACE names the case.
    EXPECT_FALSE(queue.HasPendingBytes()) << "bytes left undecoded";
    // An extended key fills two entries: cursor up comes out as 0, then 72.
    std::vector<int> keys;
    while (queue.HasKey()) keys.push_back(queue.TakeKey());
    return keys;
}

struct Case {
    const char* name;
    // A std::string, since a C string would end at the NUL that one case starts with; that case
    // passes its length, 2, for the same reason.
    std::string bytes;
    std::vector<int> keys;
};

TEST(KeyDecoder, TerminalSequencesGiveDosKeys) {
    // Where a hex digit follows \x1b the literal is split in two, because "\x1ba" would be read as
    // one overlong hex escape. In the dropped cases the plain letter at the end shows that exactly
    // the unknown sequence was used up: one byte too few would type a stray character, one too
    // many would lose the letter.
    const Case cases[] = {
        // xterm (normal and application cursor mode), rxvt, VT220, Linux console
        {"xterm up", "\x1b[A", {0, 72}},
        {"xterm down", "\x1b[B", {0, 80}},
        {"xterm right", "\x1b[C", {0, 77}},
        {"xterm left", "\x1b[D", {0, 75}},
        {"xterm home", "\x1b[H", {0, 71}},
        {"xterm end", "\x1b[F", {0, 79}},
        {"application up", "\x1bOA", {0, 72}},
        {"application down", "\x1bOB", {0, 80}},
        {"application right", "\x1bOC", {0, 77}},
        {"application left", "\x1bOD", {0, 75}},
        {"application home", "\x1bOH", {0, 71}},
        {"application end", "\x1bOF", {0, 79}},
        {"vt220 home", "\x1b[1~", {0, 71}},
        {"vt220 insert", "\x1b[2~", {0, 82}},
        {"vt220 delete", "\x1b[3~", {0, 83}},
        {"vt220 end", "\x1b[4~", {0, 79}},
        {"vt220 page up", "\x1b[5~", {0, 73}},
        {"vt220 page down", "\x1b[6~", {0, 81}},
        // F2 opens the keyring picker: xterm, VT220/rxvt, Linux console
        {"xterm F2", "\x1bOQ", {0, 60}},
        {"vt220 F2", "\x1b[12~", {0, 60}},
        {"linux F2", "\x1b[[B", {0, 60}},
        {"rxvt home", "\x1b[7~", {0, 71}},
        {"rxvt end", "\x1b[8~", {0, 79}},
        {"alt-a",
         "\x1b"
         "a",
         {0, 30}},
        {"alt-A",
         "\x1b"
         "A",
         {0, 30}},
        {"enter as CR", "\r", {13}},
        {"enter as LF", "\n", {13}},
        {"backspace as DEL", "\x7f", {8}},
        {"backspace as BS", "\x08", {8}},
        {"ctrl-c is ctrl-break", "\x03", {kCtrlBreak}},
        {"tab", "\t", {9}},
        {"typed text", "aZ1 ?", {'a', 'Z', '1', ' ', '?'}},
        {"two keys in one read", "\x1b[Ax", {0, 72, 'x'}},
        {"three sequences in one read", "\x1b[5~\x1b[6~\x1bOA", {0, 73, 0, 81, 0, 72}},
        // Keys the program does not know are dropped whole, not typed.
        {"F5 dropped", "\x1b[15~q", {'q'}},
        {"ctrl-up dropped", "\x1b[1;5Ax", {'x'}},
        {"linux F1 dropped", "\x1b[[Ay", {'y'}},
        {"SS3 F1 dropped", "\x1bOPz", {'z'}},
        {"NUL dropped", std::string("\0k", 2), {'k'}},
        // Esc followed by another key at once: both keys.
        {"esc then x", "\x1bx", {27, 'x'}},
        {"esc esc", "\x1b\x1b", {27, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The timeout is needed for input that ends in a bare Esc, as "esc esc" does: nothing
        // follows the second one to settle what it is.
        EXPECT_EQ(Feed({c.bytes}, /*timeoutAtEnd=*/true), c.keys);
    }
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreJoined) {
    const struct {
        const char* name;
        std::vector<std::string> reads;
        std::vector<int> keys;
    } cases[] = {
        {"CSI split after ESC", {"\x1b", "[A"}, {0, 72}},
        {"CSI split after [", {"\x1b[", "B"}, {0, 80}},
        {"CSI split in the number", {"\x1b[", "5", "~"}, {0, 73}},
        {"SS3 split", {"\x1bO", "D"}, {0, 75}},
        {"alt-a split", {"\x1b", "a"}, {0, 30}},
        {"UTF-8 split", {"\xc3", "\xa9"}, {0x82}},
        {"three-byte UTF-8 split twice", {"\xe2", "\x96", "\x91"}, {0xB0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without the timeout the last read has to complete the key by itself; if the decoder
        // still waited for more, Feed would report bytes left undecoded.
        EXPECT_EQ(Feed(c.reads, /*timeoutAtEnd=*/false), c.keys);
    }
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
    DecodedKey early = DecodeKey("\x1b", /*timedOut=*/false);
    EXPECT_EQ(early.status, Status::Partial);

    DecodedKey late = DecodeKey("\x1b", /*timedOut=*/true);
    EXPECT_EQ(late.status, Status::Key);
    EXPECT_EQ(late.character, 27);
    // One byte is used up, so whatever followed the Esc would be decoded afresh as typed text.
    EXPECT_EQ(late.length, 1u);

    // A sequence cut short by the timeout is Esc and then what was typed.
    EXPECT_EQ(Feed({"\x1b["}, true), (std::vector<int>{27, '['}));
    EXPECT_EQ(Feed({"\x1bO"}, true), (std::vector<int>{27, 'O'}));
    EXPECT_EQ(Feed({"\x1b[1"}, true), (std::vector<int>{27, '[', '1'}));
}

// Bytes that give no code page 437 character yield no key, and they must not swallow the ASCII
// letter after them: C3 followed by "f" still types f. The overlong case carries the bits of 41h,
// so a decoder that skipped the length check would type an A.
TEST(KeyDecoder, TypedUtf8MapsToCodePage437OrIsIgnored) {
    const Case cases[] = {
        {"e acute", "\xc3\xa9", {0x82}},
        {"u umlaut", "\xc3\xbc", {0x81}},
        {"pound sign", "\xc2\xa3", {0x9C}},
        {"sharp s", "\xc3\x9f", {0xE1}},
        {"light shade", "\xe2\x96\x91", {0xB0}},
        {"no-break space", "\xc2\xa0", {0xFF}},
        {"euro sign: not in the code page",
         "\xe2\x82\xac"
         "a",
         {'a'}},
        {"emoji: not in the code page",
         "\xf0\x9f\x98\x80"
         "b",
         {'b'}},
        // The screen symbol for 0Dh must not act as Enter.
        {"eighth note is no Enter",
         "\xe2\x99\xaa"
         "c",
         {'c'}},
        {"overlong form of A",
         "\xe0\x81\x81"
         "f",
         {'f'}},
        {"surrogate",
         "\xed\xa0\x80"
         "g",
         {'g'}},
        {"stray continuation byte",
         "\x80"
         "d",
         {'d'}},
        {"invalid lead byte",
         "\xff"
         "e",
         {'e'}},
        {"lead byte then ASCII",
         "\xc3"
         "f",
         {'f'}},
        {"truncated at the timeout", "\xe2\x96", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // For the character cut short the timeout must discard the bytes, unlike a cut-short
        // escape sequence, whose bytes come out as keys.
        EXPECT_EQ(Feed({c.bytes}, /*timeoutAtEnd=*/true), c.keys);
    }
}

TEST(KeyDecoder, FindsTheCursorReportAmongKeys) {
    std::size_t length = 0;
    int row = 0, column = 0;
    std::string input = "x\x1b[A\x1b[12;34Ry";
    std::size_t at = FindCursorReport(input, length, row, column);
    // The x is at 0 and the cursor-up sequence at 1 to 3, so the report starts at 4. It must not
    // be confused with that earlier sequence, which also begins with Esc and a bracket.
    ASSERT_EQ(at, 4u);
    EXPECT_EQ(length, 8u);
    EXPECT_EQ(row, 12);
    EXPECT_EQ(column, 34);

    // Both numbers and the final R are required: here the column is empty, next the second number
    // is missing altogether, and last the R has not come.
    EXPECT_EQ(FindCursorReport("\x1b[12;R", length, row, column), std::string::npos);
    EXPECT_EQ(FindCursorReport("\x1b[12R", length, row, column), std::string::npos);
    EXPECT_EQ(FindCursorReport("\x1b[1;2", length, row, column), std::string::npos);
}

}  // namespace
}  // namespace tolma
