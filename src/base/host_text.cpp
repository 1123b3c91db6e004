#include "base/host_text.h"

#include <array>
#include <memory>
#include <utility>

#include "base/cp437.h"

namespace tolma {

namespace {

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The range the second byte of a sequence may take for its lead byte, which
// rules out overlong forms, surrogates and code points past 10FFFFh.
std::pair<unsigned char, unsigned char> SecondByteRange(unsigned char lead) {
    switch (lead) {
        case 0xE0:
            return {0xA0, 0xBF};
        case 0xED:
            return {0x80, 0x9F};
        case 0xF0:
            return {0x90, 0xBF};
        case 0xF4:
            return {0x80, 0x8F};
        default:
            return {0x80, 0xBF};
    }
}

std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The wide ranges of Unicode's East Asian Width (W and F), folded into the
// blocks a terminal shows two cells wide.
constexpr std::array<std::pair<char32_t, char32_t>, 17> kWide = {{
    {0x1100, 0x115F},
    {0x2E80, 0x303E},
    {0x3041, 0x33FF},
    {0x3400, 0x4DBF},
    {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},
    {0xAC00, 0xD7A3},
    {0xF900, 0xFAFF},
    {0xFE30, 0xFE4F},
    {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},
    {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF},
    {0x1F900, 0x1F9FF},
    {0x1FA70, 0x1FAFF},
    {0x20000, 0x2FFFD},
    {0x30000, 0x3FFFD},
}};

// The cells one character of host text takes, and how many bytes it is.
struct HostCharacter {
    std::size_t bytes;
    char32_t codePoint;  // 0 for a byte outside any sequence
    bool wide;
};

HostCharacter NextCharacter(std::string_view text, HostText host) {
    char32_t codePoint = 0;
    std::size_t length = host == HostText::Utf8 ? Utf8SequenceAt(text, codePoint) : 0;
    if (length <= 1) return {1, 0, false};
    return {length, codePoint, IsWideCharacter(codePoint)};
}

struct AnsiTable {
    AnsiForms forms;
    AnsiLeadBytes leadBytes{};
};

// Made when the Win32 console gives the forms: the other builds, DOS's
// small data segment among them, carry none of its 128 texts.
std::unique_ptr<AnsiTable>& Ansi() {
    static std::unique_ptr<AnsiTable> table;
    return table;
}

// Without forms given (no Win32 backend), the byte stays itself.
std::string AnsiFormOf(unsigned char byte) {
    if (!Ansi()) return std::string(1, static_cast<char>(byte));
    const std::string& form = Ansi()->forms[byte - 0x80];
    return form.empty() ? std::string("?") : form;
}

// The bytes of the ANSI character at the start of `name` (which starts
// with a byte above 127): two for a lead byte with a byte after it.
std::size_t AnsiCharacterLength(std::string_view name) {
    const auto lead = static_cast<unsigned char>(name[0]);
    return Ansi()->leadBytes[lead - 0x80] && name.size() > 1 ? 2 : 1;
}

// The code page 437 cell of one ANSI character: the byte whose form it is.
char CellOfAnsi(std::string_view character) {
    const AnsiForms& forms = Ansi()->forms;
    for (std::size_t i = 0; i < forms.size(); ++i)
        if (forms[i] == character) return static_cast<char>(0x80 + i);
    return static_cast<char>(kPlaceholderCell);
}

std::string AnsiNameCells(std::string_view name) {
    std::string cells;
    cells.reserve(name.size());
    while (!name.empty()) {
        std::size_t length = 1;
        if (static_cast<unsigned char>(name[0]) < 0x80) {
            cells += name[0];
        } else {
            length = AnsiCharacterLength(name);
            cells += CellOfAnsi(name.substr(0, length));
        }
        name.remove_prefix(length);
    }
    return cells;
}

}  // namespace

void UseAnsiForms(const AnsiForms& forms, const AnsiLeadBytes& leadBytes) {
    Ansi() = std::make_unique<AnsiTable>(AnsiTable{forms, leadBytes});
}

std::size_t Utf8SequenceAt(std::string_view bytes, char32_t& codePoint) {
    if (bytes.empty()) return 0;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || bytes.size() < length) return 0;
    if (length == 1) {
        codePoint = lead;
        return 1;
    }
    const auto [low, high] = SecondByteRange(lead);
    const auto second = static_cast<unsigned char>(bytes[1]);
    if (second < low || second > high) return 0;
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(bytes[i]);
        if (!IsContinuation(next)) return 0;
        code = (code << 6) | (next & 0x3F);
    }
    codePoint = code;
    return length;
}

bool IsWideCharacter(char32_t codePoint) {
    for (const auto& [first, last] : kWide)
        if (codePoint >= first && codePoint <= last) return true;
    return false;
}

std::string ScreenForm(std::string_view text, HostText host) {
    if (host != HostText::Utf8) return std::string(text);
    std::string cells;
    cells.reserve(text.size());
    while (!text.empty()) {
        const HostCharacter c = NextCharacter(text, host);
        if (c.codePoint == 0) {
            cells += text[0];
        } else if (c.wide) {
            cells += static_cast<char>(kWideLeftCell);
            cells += static_cast<char>(kWideRightCell);
        } else {
            const int byte = cp437::FromUnicode(c.codePoint);
            cells += static_cast<char>(byte < 0 ? kPlaceholderCell : byte);
        }
        text.remove_prefix(c.bytes);
    }
    return cells;
}

std::string NameScreenForm(std::string_view name, HostText host) {
    // Without forms given (no Win32 backend), the bytes are the cells.
    if (host == HostText::Ansi && Ansi()) return AnsiNameCells(name);
    return ScreenForm(name, host);
}

std::size_t CharacterLength(std::string_view text, HostText host) {
    return text.empty() ? 0 : NextCharacter(text, host).bytes;
}

std::size_t CharacterCount(std::string_view text, HostText host) {
    if (host != HostText::Utf8) return text.size();
    std::size_t count = 0;
    for (; !text.empty(); ++count) text.remove_prefix(NextCharacter(text, host).bytes);
    return count;
}

std::size_t BytesForCells(std::string_view text, std::size_t cells, HostText host) {
    if (host != HostText::Utf8) return text.size() < cells ? text.size() : cells;
    std::size_t used = 0, at = 0;
    while (at < text.size()) {
        const HostCharacter c = NextCharacter(text.substr(at), host);
        const std::size_t width = c.wide ? 2 : 1;
        if (used + width > cells) break;
        used += width;
        at += c.bytes;
    }
    return at;
}

std::string HostForm(std::string_view cp437, HostText host) {
    if (host == HostText::Bytes) return std::string(cp437);
    std::string out;
    out.reserve(cp437.size());
    for (char c : cp437) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else if (host == HostText::Utf8)
            cp437::AppendUtf8(out, cp437::Glyph(byte));
        else
            out += AnsiFormOf(byte);
    }
    return out;
}

std::string HostFormCut(std::string_view cp437, HostText host, std::size_t limit) {
    std::string out = HostForm(cp437, host);
    if (host == HostText::Utf8)
        out.resize(CharacterCut(out, limit));
    else if (out.size() > limit)
        out.resize(limit);
    return out;
}

std::size_t CharacterCut(std::string_view bytes, std::size_t limit) {
    if (bytes.size() <= limit) return bytes.size();
    // A sequence crossing the limit starts at most three bytes before it.
    for (std::size_t back = 1; back <= 3 && back <= limit; ++back) {
        char32_t codePoint = 0;
        const std::size_t start = limit - back;
        const std::size_t length = Utf8SequenceAt(bytes.substr(start), codePoint);
        if (length > back) return start;
        if (length != 0) break;  // a whole character ends at or before the limit
    }
    return limit;
}

}  // namespace tolma
