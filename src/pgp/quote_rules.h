// The text rules around PGP's armour: finding the marker of an encrypted
// message behind quote prefixes, removing quote prefixes so PGP can read a
// quoted block, and quoting decrypted text again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/text.h"

namespace tolma {

// Opens an encrypted PGP message in ASCII armour.
inline constexpr std::string_view kArmourMarker = "-----BEGIN PGP MESSAGE-----";
// Opens and closes an armour block of any kind.
inline constexpr std::string_view kBlockBegins = "-----BEGIN PGP ";
inline constexpr std::string_view kBlockEnds = "-----END PGP ";

// Drops the line's first character for as long as it still holds a ">":
// everything up to and including the last ">" goes.
Str255 StripThroughLastQuote(std::string_view line);

// Drops the line's first character for as long as it holds a ">" anywhere or
// its first blank stands within the first `blankPositions` positions.
Str255 StripQuotePrefix(std::string_view line, std::size_t blankPositions);
// The same rule on a line of any length: what is left of it, uncut.
std::string_view WithoutQuotePrefix(std::string_view line, std::size_t blankPositions);

bool HoldsArmourMarker(std::string_view line);

// The lines that open and close an armour block of any kind (a message, a
// signed message with its signature, a key), looked at behind the line's
// quote prefix. An END line must begin with its text, so a dash-escaped
// "- -----END PGP ..." inside signed text closes nothing.
bool OpensArmourBlock(std::string_view line);
bool ClosesArmourBlock(std::string_view line);

// A decrypted line as it is quoted: " > " in front of a line that is not
// empty and holds no ">"; any other line unchanged. Decrypted text comes
// back whole: no line is cut.
std::string QuoteDecryptedLine(std::string_view line);

}  // namespace tolma
