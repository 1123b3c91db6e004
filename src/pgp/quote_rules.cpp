/*
 * Decides what in a line is quoting and what is text. Two rules strip quote marks, one through the
 * last ">" and one character by character; the tests for armour lines look behind the marks, and
 * the last function puts a mark in front of decrypted text.
 */
#include "pgp/quote_rules.h"

namespace tolma {

Str255 StripThroughLastQuote(std::string_view line) {
    std::size_t last = line.rfind('>');
    if (last == std::string_view::npos) return Str255(line);
    return Str255(line.substr(last + 1));
}

Str255 StripQuotePrefix(std::string_view line, std::size_t blankPositions) {
    return Str255(WithoutQuotePrefix(line, blankPositions));
}

std::string_view WithoutQuotePrefix(std::string_view line, std::size_t blankPositions) {
    // With `blankPositions` 2, " > hi" loses its blank and its ">" because a ">" is still there,
    // then the next blank because it stands first, and "hi" is left. Each turn drops one
    // character, so the loop ends at the latest on an empty line.
    for (;;) {
        if (line.empty()) break;
        std::size_t blank = line.find(' ');
        bool blankEarly = blank != std::string_view::npos && blank < blankPositions;
        if (line.find('>') == std::string_view::npos && !blankEarly) break;
        line.remove_prefix(1);
    }
    return line;
}

bool HoldsArmourMarker(std::string_view line) {
    return line.find(kArmourMarker) != std::string_view::npos;
}

namespace {

// The line behind its quote prefix (through the last ">"), blanks in front
// dropped.
std::string_view BehindQuotes(std::string_view line) {
    std::size_t last = line.rfind('>');
    if (last != std::string_view::npos) line.remove_prefix(last + 1);
    std::size_t text = line.find_first_not_of(' ');
    return text == std::string_view::npos ? std::string_view() : line.substr(text);
}

}  // namespace

bool OpensArmourBlock(std::string_view line) {
    // The BEGIN text may stand anywhere behind the quote marks, unlike the END text below.
    return BehindQuotes(line).find(kBlockBegins) != std::string_view::npos;
}

bool ClosesArmourBlock(std::string_view line) {
    return BehindQuotes(line).substr(0, kBlockEnds.size()) == kBlockEnds;
}

std::string QuoteDecryptedLine(std::string_view line) {
    if (line.empty() || line.find('>') != std::string_view::npos) return std::string(line);
    std::string quoted(" > ");
    quoted += line;
    return quoted;
}

}  // namespace tolma
