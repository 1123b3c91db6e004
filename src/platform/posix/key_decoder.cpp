#include "platform/posix/key_decoder.h"

#include <algorithm>
#include <array>

#include "base/cp437.h"
#include "base/host_text.h"

namespace tolma {

namespace {

using Status = DecodedKey::Status;

DecodedKey Character(int c, std::size_t length) {
    return {Status::Key, length, c, 0};
}
DecodedKey Extended(int scanCode, std::size_t length) {
    return {Status::Key, length, 0, scanCode};
}
DecodedKey Partial() {
    return {Status::Partial, 0, 0, 0};
}
DecodedKey Drop(std::size_t length) {
    return {Status::Invalid, length, 0, 0};
}

// CSI sequences: "ESC [" + parameters + final byte. xterm and rxvt send
// letters for the cursor keys; VT220, rxvt and the Linux console send a
// number and "~" for the editing keys.
struct CsiKey {
    std::string_view parameters;
    char final;
    int scanCode;
};
constexpr std::array<CsiKey, 15> kCsiKeys = {{
    {"", 'A', scan::kUp},
    {"", 'B', scan::kDown},
    {"", 'C', scan::kRight},
    {"", 'D', scan::kLeft},
    {"", 'H', scan::kHome},
    {"", 'F', scan::kEnd},
    {"1", '~', scan::kHome},
    {"7", '~', scan::kHome},  // VT220/Linux, rxvt
    {"4", '~', scan::kEnd},
    {"8", '~', scan::kEnd},  // VT220/Linux, rxvt
    {"2", '~', scan::kIns},
    {"3", '~', scan::kDel},
    {"5", '~', scan::kPgUp},
    {"6", '~', scan::kPgDn},
    {"12", '~', scan::kF2},  // VT220, rxvt
}};

// SS3 sequences: "ESC O" + one byte, sent by xterm in application cursor
// mode (which an editor may leave switched on).
struct Ss3Key {
    char final;
    int scanCode;
};
constexpr std::array<Ss3Key, 7> kSs3Keys = {{
    {'A', scan::kUp},
    {'B', scan::kDown},
    {'C', scan::kRight},
    {'D', scan::kLeft},
    {'H', scan::kHome},
    {'F', scan::kEnd},
    {'Q', scan::kF2},  // xterm's F2
}};

bool IsCsiParameter(unsigned char c) {
    return c >= 0x20 && c <= 0x3F;
}
bool IsCsiFinal(unsigned char c) {
    return c >= 0x40 && c <= 0x7E;
}

DecodedKey DecodeCsi(std::string_view bytes) {
    // bytes starts with ESC [
    if (bytes.size() == 2) return Partial();
    // The Linux console's function keys: ESC [ [ A to E.
    if (bytes[2] == '[') {
        if (bytes.size() < 4) return Partial();
        return bytes[3] == 'B' ? Extended(scan::kF2, 4) : Drop(4);
    }
    std::size_t i = 2;
    while (i < bytes.size() && IsCsiParameter(static_cast<unsigned char>(bytes[i]))) ++i;
    if (i == bytes.size()) return Partial();
    if (!IsCsiFinal(static_cast<unsigned char>(bytes[i]))) return Drop(i);
    std::string_view parameters = bytes.substr(2, i - 2);
    for (const CsiKey& key : kCsiKeys)
        if (key.final == bytes[i] && key.parameters == parameters)
            return Extended(key.scanCode, i + 1);
    return Drop(i + 1);
}

DecodedKey DecodeSs3(std::string_view bytes) {
    if (bytes.size() == 2) return Partial();
    for (const Ss3Key& key : kSs3Keys)
        if (key.final == bytes[2]) return Extended(key.scanCode, 3);
    return Drop(3);
}

DecodedKey DecodeEscape(std::string_view bytes, bool timedOut) {
    if (bytes.size() == 1) return timedOut ? Character(kEscKey, 1) : Partial();
    DecodedKey key;
    switch (bytes[1]) {
        case 'a':
        case 'A':
            return Extended(scan::kAltA, 2);
        case '[':
            key = DecodeCsi(bytes);
            break;
        case 'O':
            key = DecodeSs3(bytes);
            break;
        default:
            // Esc pressed just before another key: each is its own key.
            return Character(kEscKey, 1);
    }
    // A sequence cut short by the timeout was the Esc key and typed text.
    if (key.status == Status::Partial && timedOut) return Character(kEscKey, 1);
    return key;
}

// Number of bytes of a UTF-8 sequence from its lead byte; 0 when invalid.
std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

DecodedKey DecodeUtf8(std::string_view bytes, bool timedOut) {
    auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = Utf8Length(lead);
    if (length == 0) return Drop(1);
    char32_t code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if (i == bytes.size()) return timedOut ? Drop(i) : Partial();
        auto next = static_cast<unsigned char>(bytes[i]);
        if ((next & 0xC0) != 0x80) return Drop(i);
        code = (code << 6) | (next & 0x3F);
    }
    // An overlong form or a surrogate is no character: "\xE0\x81\x81" must
    // not type an "A" that the terminal never sent.
    char32_t checked = 0;
    if (Utf8SequenceAt(bytes.substr(0, length), checked) != length) return Drop(length);
    int byte = cp437::FromUnicode(code);
    if (byte < 0) return Drop(length);
    return Character(byte, length);
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool timedOut) {
    auto first = static_cast<unsigned char>(bytes[0]);
    switch (first) {
        case 0x1B:
            return DecodeEscape(bytes, timedOut);
        case 0x03:
            return Character(kCtrlBreak, 1);
        case 0x1A:
            return Character(kSuspendKey, 1);
        case '\r':
        case '\n':
            return Character(kEnterKey, 1);
        case 0x7F:
        case 0x08:
            return Character(kBackspaceKey, 1);
        case 0x00:
            // A character 0 would read as the start of a key without one.
            return Drop(1);
        default:
            break;
    }
    if (first < 0x80) return Character(first, 1);
    return DecodeUtf8(bytes, timedOut);
}

std::string WithoutSuspendKey(std::string_view typed) {
    std::string kept(typed);
    kept.erase(std::remove(kept.begin(), kept.end(), '\x1a'), kept.end());
    return kept;
}

std::size_t FindCursorReport(std::string_view bytes, std::size_t& length, int& row, int& column) {
    for (std::size_t at = bytes.find("\x1b["); at != std::string_view::npos;
         at = bytes.find("\x1b[", at + 1)) {
        std::size_t i = at + 2;
        int numbers[2] = {0, 0};
        int which = 0;
        bool digits = false;
        for (; i < bytes.size(); ++i) {
            char c = bytes[i];
            if (c >= '0' && c <= '9') {
                numbers[which] = numbers[which] * 10 + (c - '0');
                if (numbers[which] > 9999) break;
                digits = true;
            } else if (c == ';' && which == 0 && digits) {
                which = 1;
                digits = false;
            } else {
                break;
            }
        }
        if (i < bytes.size() && bytes[i] == 'R' && which == 1 && digits) {
            length = i + 1 - at;
            row = numbers[0];
            column = numbers[1];
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace tolma
