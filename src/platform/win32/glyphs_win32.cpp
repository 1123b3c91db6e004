#include "platform/win32/glyphs_win32.h"

namespace tolma::win32 {

Glyphs::Glyphs() {
    char bytes[256];
    for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
    // MB_USEGLYPHCHARS gives the PC symbols (smileys, arrows, the triangles
    // of the frame) for the bytes below 32 instead of control characters,
    // whatever code page the console itself is set to.
    if (::MultiByteToWideChar(437, MB_USEGLYPHCHARS, bytes, 256, shown_.data(), 256) != 256) {
        for (int i = 0; i < 256; ++i) shown_[i] = static_cast<WCHAR>(i < 32 || i > 126 ? '?' : i);
    }
    shown_[0] = L' ';
    for (int i = 255; i >= 0; --i) bytes_[shown_[i]] = static_cast<std::uint8_t>(i);
    bytes_[L' '] = ' ';
}

int Glyphs::Byte(WCHAR character) const {
    auto found = bytes_.find(character);
    return found == bytes_.end() ? -1 : found->second;
}

int Glyphs::TypedByte(WCHAR character) const {
    int byte = Byte(character);
    if (byte < 0x20 || byte == 0x7F) return -1;
    return byte;
}

}  // namespace tolma::win32
