/*
 * Line-by-line text rules that strip quote prefixes, look for the armour marker and add quotes.
 */
#include "pgp/quote_rules.h"

namespace tolma {

Str255 StripThroughLastQuote(std::string_view line) {
    std::size_t last = line.rfind('>');
    if (last == std::string_view::npos) return Str255(line);
    return Str255(line.substr(last + 1));
}

// With blankPositions 5, "> -----BEGIN PGP" loses ">" and the blank, then stops because its next
// blank is at index 10. Plain text shrinks too: "Hi all" becomes "all".
Str255 StripQuotePrefix(std::string_view line, std::size_t blankPositions) {
    for (;;) {
        if (line.empty()) break;
        std::size_t blank = line.find(' ');
        bool blankEarly = blank != std::string_view::npos && blank < blankPositions;
        if (line.find('>') == std::string_view::npos && !blankEarly) break;
        line.remove_prefix(1);
    }
    return Str255(line);
}

bool HoldsArmourMarker(std::string_view line) {
    return line.find(kArmourMarker) != std::string_view::npos;
}

Str255 QuoteDecryptedLine(std::string_view line) {
    if (line.empty() || line.find('>') != std::string_view::npos) return Str255(line);
    Str255 quoted(" > ");
    quoted += line;
    return quoted;
}

}  // namespace tolma
