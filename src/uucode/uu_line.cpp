#include "uucode/uu_line.h"

#include <algorithm>
#include <cstring>

namespace tolma {

Text<61> EncodeLine(const UuBytes& bytes, int n) {
    char out[61];
    int length = EncodeLineTo(bytes.data(), n, out);
    return Text<61>(std::string_view(out, static_cast<std::size_t>(length)));
}

namespace {

// Two alphabet characters for every 12-bit value, in memory order, so three
// bytes take two look-ups: the encoder's loop runs once per 45-byte line of
// a big file.
constexpr std::array<std::array<char, 2>, 4096> kPairs = [] {
    std::array<std::array<char, 2>, 4096> pairs{};
    for (int v = 0; v < 4096; ++v) pairs[v] = {UuAlphabet[v >> 6], UuAlphabet[v & 63]};
    return pairs;
}();

// The value of every character placed at each of the four positions of a
// group, so a group of four characters is four look-ups and three ORs.
using GroupPart = std::array<std::uint32_t, 256>;
constexpr std::array<GroupPart, 4> kGroupParts = [] {
    std::array<GroupPart, 4> parts{};
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 4; ++k)
            parts[k][c] = static_cast<std::uint32_t>(UuValue[c]) << (18 - 6 * k);
    return parts;
}();

}  // namespace

int EncodeLineTo(const std::uint8_t* bytes, int n, char* out) {
    int length = 0;
    out[length++] = UuAlphabet[n];
    int i = 0;
    for (; i + 3 <= n; i += 3) {
        const unsigned group = static_cast<unsigned>(bytes[i]) << 16 |
                               static_cast<unsigned>(bytes[i + 1]) << 8 | bytes[i + 2];
        std::memcpy(out + length, kPairs[group >> 12].data(), 2);
        std::memcpy(out + length + 2, kPairs[group & 4095].data(), 2);
        length += 4;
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
    return length;
}

int DecodeLine(std::string_view line, UuBytes& bytes) {
    return DecodeLineTo(line, bytes.data());
}

int DecodeLineTo(std::string_view line, std::uint8_t* bytes) {
    if (line.empty()) return 0;
    int n = UuValue[static_cast<std::uint8_t>(line[0])];
    if (n > kUuLineBytes) n = kUuLineBytes;
    const auto* chars = reinterpret_cast<const std::uint8_t*>(line.data());
    const std::size_t size = line.size();
    int i = 0;
    std::size_t at = 1;
    // Whole groups of four characters that are all there.
    const int whole = std::min(n / 3, static_cast<int>((size - 1) / 4));
    for (int group = 0; group < whole; ++group, i += 3, at += 4) {
        const std::uint32_t bits = kGroupParts[0][chars[at]] | kGroupParts[1][chars[at + 1]] |
                                   kGroupParts[2][chars[at + 2]] | kGroupParts[3][chars[at + 3]];
        bytes[i] = static_cast<std::uint8_t>(bits >> 16);
        bytes[i + 1] = static_cast<std::uint8_t>(bits >> 8);
        bytes[i + 2] = static_cast<std::uint8_t>(bits);
    }
    // The rest: a short last group, or a line that ends too soon, whose
    // missing characters count as 0.
    auto value = [&](std::size_t index) -> unsigned {
        return index < size ? UuValue[chars[index]] : 0u;
    };
    for (; i < n; i += 3, at += 4) {
        const unsigned p = value(at), q = value(at + 1), r = value(at + 2), s = value(at + 3);
        bytes[i] = static_cast<std::uint8_t>(p << 2 | q >> 4);
        if (i + 1 < n) bytes[i + 1] = static_cast<std::uint8_t>(q << 4 | r >> 2);
        if (i + 2 < n) bytes[i + 2] = static_cast<std::uint8_t>(r << 6 | s);
    }
    return n;
}

}  // namespace tolma
