#include "uucode/uu_line.h"

namespace tolma {

Text<61> EncodeLine(const UuBytes& bytes, int n) {
    char out[61];
    int length = 0;
    out[length++] = UuAlphabet[n];
    int i = 0;
    for (; i + 3 <= n; i += 3) {
        std::uint8_t b1 = bytes[i], b2 = bytes[i + 1], b3 = bytes[i + 2];
        out[length++] = UuAlphabet[b1 >> 2];
        out[length++] = UuAlphabet[((b1 & 3) << 4) | (b2 >> 4)];
        out[length++] = UuAlphabet[((b2 & 15) << 2) | (b3 >> 6)];
        out[length++] = UuAlphabet[b3 & 63];
    }
    // The left-over bits of a last group of 1 or 2 bytes, padded with zero bits.
    if (n - i == 1) {
        std::uint8_t b1 = bytes[i];
        out[length++] = UuAlphabet[b1 >> 2];
        out[length++] = UuAlphabet[(b1 & 3) << 4];
    } else if (n - i == 2) {
        std::uint8_t b1 = bytes[i], b2 = bytes[i + 1];
        out[length++] = UuAlphabet[b1 >> 2];
        out[length++] = UuAlphabet[((b1 & 3) << 4) | (b2 >> 4)];
        out[length++] = UuAlphabet[(b2 & 15) << 2];
    }
    return Text<61>(std::string_view(out, static_cast<std::size_t>(length)));
}

int DecodeLine(std::string_view line, UuBytes& bytes) {
    if (line.empty()) return 0;
    int n = UuValue[static_cast<std::uint8_t>(line[0])];
    if (n > kUuLineBytes) n = kUuLineBytes;
    auto value = [&](std::size_t index) -> unsigned {
        return index < line.size() ? UuValue[static_cast<std::uint8_t>(line[index])] : 0u;
    };
    for (int i = 0, at = 1; i < n; i += 3, at += 4) {
        unsigned p = value(at), q = value(at + 1), r = value(at + 2), s = value(at + 3);
        bytes[i] = static_cast<std::uint8_t>(p << 2 | q >> 4);
        if (i + 1 < n) bytes[i + 1] = static_cast<std::uint8_t>(q << 4 | r >> 2);
        if (i + 2 < n) bytes[i + 2] = static_cast<std::uint8_t>(r << 6 | s);
    }
    return n;
}

}  // namespace tolma
