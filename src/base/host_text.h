// The boundary between the program's code page 437 texts and the host's
// character set. The screen model, the fields and TOLMA.CFG hold code page
// 437; text read from files (and names the system hands over) is in the
// host's set. On a UTF-8 host, file text is shown one character per cell and
// typed or configured text leaves the program as UTF-8; on any other host
// every byte passes as it is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolma {

enum class HostText {
    Bytes,  // every byte is one character, as on a PC
    Utf8,   // the locale says UTF-8
    // Windows with a code page other than UTF-8: file text is code page 437
    // bytes as on a PC, typed characters enter the fields as their code page
    // 437 codes, and text that leaves takes the ANSI code page, which the
    // system's file and process calls read (AnsiForms).
    Ansi,
};

// The ANSI code page's bytes for each code page 437 byte 80h-FFh, "" where
// it has no such character. The Win32 backend gives them once, at start,
// from the system's tables: a fact of the host, like its path separator.
using AnsiForms = std::array<std::string, 128>;
// Which ANSI bytes 80h-FFh lead a two-byte character (a double-byte code
// page); none on a single-byte one.
using AnsiLeadBytes = std::array<bool, 128>;
void UseAnsiForms(const AnsiForms& forms, const AnsiLeadBytes& leadBytes = {});

// Cells shown for a character code page 437 does not have, and the pair
// shown for a wide (East Asian) one, which takes two cells as on a terminal.
inline constexpr std::uint8_t kPlaceholderCell = 0xFE;  // small square
inline constexpr std::uint8_t kWideLeftCell = 0xDE;     // right half block
inline constexpr std::uint8_t kWideRightCell = 0xDD;    // left half block

// The length of the well-formed UTF-8 sequence at the start of `bytes` (1 to
// 4), or 0 when it does not start with one; sets `codePoint`. ASCII counts
// as a sequence of 1.
std::size_t Utf8SequenceAt(std::string_view bytes, char32_t& codePoint);

// True for the East Asian wide and full-width characters (CJK, Hangul,
// full-width forms, most emoji): a terminal gives them two cells.
bool IsWideCharacter(char32_t codePoint);

// The code page 437 cells that host text shows as: on a UTF-8 host each
// well-formed sequence becomes its code page 437 character, the placeholder,
// or the wide pair; a byte outside any sequence shows as its own code page
// 437 glyph. Control bytes stay control bytes.
std::string ScreenForm(std::string_view text, HostText host);

// The cells a name in the host's form shows as: a name the system handed
// over (the message file, a directory search) or one HostForm made. On an
// ANSI host each character of the ANSI code page shows as its code page 437
// character, the placeholder where code page 437 has none; on any other
// host a name is host text like any other (ScreenForm).
std::string NameScreenForm(std::string_view name, HostText host);

// The bytes the first character of `text` takes (1 for a byte outside any
// sequence, and always 1 on a host that is not UTF-8); 0 for no text.
std::size_t CharacterLength(std::string_view text, HostText host);
// The number of characters in `text`.
std::size_t CharacterCount(std::string_view text, HostText host);

// How many bytes of `text` fill at most `cells` cells, never splitting a
// character (a wide one that would not fit whole is left out).
std::size_t BytesForCells(std::string_view text, std::size_t cells, HostText host);
// `text` cut to at most `cells` cells, by the rule above.
inline std::string_view CutToCells(std::string_view text, std::size_t cells, HostText host) {
    return text.substr(0, BytesForCells(text, cells, host));
}

// Code page 437 text in the host's form: on a UTF-8 host every byte above
// 127 becomes the UTF-8 of its character; on an ANSI host its ANSI code
// page bytes ("?" for a character that code page lacks, which no file name
// holds); otherwise the bytes as they are.
std::string HostForm(std::string_view cp437, HostText host);

// Code page 437 text in the host's form, cut at a character to fit `limit`
// bytes (a name that grew in the conversion).
std::string HostFormCut(std::string_view cp437, HostText host, std::size_t limit);

// Where a byte cut at `limit` falls so that it splits no character: `limit`
// itself, or the start of the well-formed UTF-8 sequence that would cross
// it. Invalid bytes are single characters and are cut like any other.
std::size_t CharacterCut(std::string_view bytes, std::size_t limit);

}  // namespace tolma
