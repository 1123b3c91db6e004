#include "uucode/uu_line.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Four groups of three bytes into their sixteen characters, in registers.
[[gnu::always_inline]] inline void EncodeFourGroups(const std::uint8_t* bytes, char* out) {
    // Each group's bytes b0 b1 b2 in the low three bytes of a 32-bit lane
    // (the last read from one byte earlier, so nothing past the twelve
    // bytes is read).
    std::uint32_t lanes[4];
    for (int k = 0; k < 3; ++k) std::memcpy(&lanes[k], bytes + 3 * k, 4);
    std::memcpy(&lanes[3], bytes + 8, 4);
    lanes[3] >>= 8;
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lanes));
    // The four 6-bit values in the lane's bytes, in the order they are written.
    const __m128i v0 = _mm_and_si128(_mm_srli_epi32(x, 2), _mm_set1_epi32(0x3F));
    const __m128i v1 = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(x, _mm_set1_epi32(0x3)), 12),
                                    _mm_and_si128(_mm_srli_epi32(x, 4), _mm_set1_epi32(0xF00)));
    const __m128i v2 = _mm_or_si128(_mm_slli_epi32(_mm_and_si128(x, _mm_set1_epi32(0xF00)), 10),
                                    _mm_and_si128(_mm_srli_epi32(x, 6), _mm_set1_epi32(0x30000)));
    const __m128i v3 = _mm_slli_epi32(_mm_and_si128(x, _mm_set1_epi32(0x3F0000)), 8);
    const __m128i v = _mm_or_si128(_mm_or_si128(v0, v1), _mm_or_si128(v2, v3));
    // The alphabet: 32 + v, and the grave accent for 0.
    const __m128i zero = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    const __m128i chars =
        _mm_add_epi8(_mm_add_epi8(v, _mm_set1_epi8(32)), _mm_and_si128(zero, _mm_set1_epi8(64)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), chars);
}
#endif

}  // namespace

int EncodeLineTo(const std::uint8_t* bytes, int n, char* out) {
    int length = 0;
    out[length++] = UuAlphabet[n];
    int i = 0;
#if defined(__SSE2__)
    const int whole = n / 3;
    if (whole >= 4) {
        int group = 0;
        for (; group + 4 <= whole; group += 4)
            EncodeFourGroups(bytes + 3 * group, out + 1 + 4 * group);
        // The last few groups with the ones before them, which come out the
        // same again.
        if (group < whole) EncodeFourGroups(bytes + 3 * (whole - 4), out + 1 + 4 * (whole - 4));
        i = 3 * whole;
        length = 1 + 4 * whole;
    }
#endif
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

namespace {

#if defined(__SSE2__)
// Four whole groups (16 characters) into 12 bytes, all in registers: a
// character's value is (c - 32) & 63 from the blank to the grave accent and
// 0 outside, which is the table's rule, so no look-up is needed.
[[gnu::always_inline]] inline void DecodeFourGroups(const std::uint8_t* chars, std::uint8_t* out) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chars));
    const __m128i d = _mm_sub_epi8(c, _mm_set1_epi8(32));
    const __m128i inAlphabet = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(64)), d);
    const __m128i v = _mm_and_si128(_mm_and_si128(d, _mm_set1_epi8(63)), inAlphabet);
    // Two characters a, b into the 12 bits a << 6 | b, then two such halves
    // into the group's 24 bits.
    const __m128i pairs = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(v, _mm_set1_epi16(0xFF)), 6),
                                       _mm_srli_epi16(v, 8));
    const __m128i groups = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00011000));
    // Each group's three bytes in the order they are written: the first
    // byte is the group's high bits.
    const __m128i ordered = _mm_or_si128(
        _mm_or_si128(_mm_srli_epi32(groups, 16), _mm_and_si128(groups, _mm_set1_epi32(0xFF00))),
        _mm_slli_epi32(_mm_and_si128(groups, _mm_set1_epi32(0xFF)), 16));
    // Two groups' six bytes side by side in each half.
    const __m128i packed =
        _mm_or_si128(_mm_and_si128(ordered, _mm_set1_epi64x(0xFFFFFF)),
                     _mm_and_si128(_mm_srli_epi64(ordered, 8), _mm_set1_epi64x(0xFFFFFF000000)));
    // Stored from the registers (a copy through memory would wait for the
    // wide store): the first eight bytes, of which the last two are
    // overwritten at once by the second six.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), packed);
    const __m128i high = _mm_srli_si128(packed, 8);
    const auto four = static_cast<std::uint32_t>(_mm_cvtsi128_si32(high));
    const auto two = static_cast<std::uint16_t>(_mm_extract_epi16(high, 2));
    std::memcpy(out + 6, &four, 4);
    std::memcpy(out + 10, &two, 2);
}
#endif

}  // namespace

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
    int group = 0;
#if defined(__SSE2__)
    if (whole >= 4) {
        for (; group + 4 <= whole; group += 4)
            DecodeFourGroups(chars + 1 + 4 * group, bytes + 3 * group);
        // The last few whole groups with the ones before them, which come out
        // the same again.
        if (group < whole) DecodeFourGroups(chars + 1 + 4 * (whole - 4), bytes + 3 * (whole - 4));
        group = whole;
        i = 3 * whole;
        at = 1 + 4 * static_cast<std::size_t>(whole);
    }
#endif
    for (; group < whole; ++group, i += 3, at += 4) {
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
