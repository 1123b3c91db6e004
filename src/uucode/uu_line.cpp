#include "uucode/uu_line.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

namespace tolma {

Text<61> EncodeLine(const UuBytes& bytes, int n) {
    char out[61];
    int length = EncodeLineTo(bytes.data(), n, out);
    return Text<61>(std::string_view(out, static_cast<std::size_t>(length)));
}

namespace {

// The DOS build keeps its one data segment for the run's own data: there
// each character is worked out from the alphabet and value tables, without
// the two look-up tables below (12 KB).
#ifndef TOLMA_DOS_BUILD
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
#endif

#if defined(__SSE2__)
// The encoder's register path needs SSSE3 (a byte shuffle), which every
// x86-64 processor of the last fifteen years has; the program asks once.
const bool kHaveSsse3 = __builtin_cpu_supports("ssse3");

// Four groups of three bytes into their sixteen characters, in registers:
// `x` holds the bytes from `shift` on (the twelve bytes of the groups and
// what follows; `shift` lets the last groups of a line be loaded from
// sixteen bytes that end with the line).
[[gnu::target("ssse3")]] inline __m128i EncodeFourGroupsSsse3(__m128i x, int shift) {
    // Each group's b0 b1 b2 as the lane b1 b0 b2 b1, so that two multiplies
    // bring each 6-bit value to its own byte, in the order they are written.
    static constexpr std::array<std::array<std::uint8_t, 16>, 5> kSpread = [] {
        std::array<std::array<std::uint8_t, 16>, 5> spread{};
        for (int s = 0; s <= 4; ++s)
            for (int k = 0; k < 4; ++k) {
                const int b0 = s + 3 * k;
                spread[s][4 * k] = static_cast<std::uint8_t>(b0 + 1);
                spread[s][4 * k + 1] = static_cast<std::uint8_t>(b0);
                spread[s][4 * k + 2] = static_cast<std::uint8_t>(b0 + 2);
                spread[s][4 * k + 3] = static_cast<std::uint8_t>(b0 + 1);
            }
        return spread;
    }();
    const __m128i in = _mm_shuffle_epi8(
        x, _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSpread[shift].data())));
    const __m128i high =
        _mm_mulhi_epu16(_mm_and_si128(in, _mm_set1_epi32(0x0FC0FC00)), _mm_set1_epi32(0x04000040));
    const __m128i low =
        _mm_mullo_epi16(_mm_and_si128(in, _mm_set1_epi32(0x003F03F0)), _mm_set1_epi32(0x01000010));
    const __m128i v = _mm_or_si128(high, low);
    // The alphabet: 32 + v, and the grave accent for 0.
    const __m128i zero = _mm_cmpeq_epi8(v, _mm_setzero_si128());
    return _mm_add_epi8(_mm_add_epi8(v, _mm_set1_epi8(32)), _mm_and_si128(zero, _mm_set1_epi8(64)));
}

// The whole groups of a line of n (16 or more) bytes, four at a time; the
// last few with the ones before them, which come out the same again. Reads
// only the n bytes.
[[gnu::target("ssse3")]] void EncodeWholeGroupsSsse3(const std::uint8_t* bytes, int n, char* out) {
    const int whole = n / 3;
    for (int group = 0;; group += 4) {
        // The last four groups when fewer than four are left.
        if (group + 4 > whole) {
            if (group == whole) break;
            group = whole - 4;
        }
        const int at = 3 * group;
        const int from = at + 16 <= n ? at : n - 16;
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * group),
                         EncodeFourGroupsSsse3(x, at - from));
    }
}
#endif

}  // namespace

int EncodeLineTo(const std::uint8_t* bytes, int n, char* out) {
    int length = 0;
    out[length++] = UuAlphabet[n];
    int i = 0;
#if defined(__SSE2__)
    if (n >= 16 && kHaveSsse3) {
        EncodeWholeGroupsSsse3(bytes, n, out + 1);
        i = 3 * (n / 3);
        length = 1 + 4 * (n / 3);
    }
#endif
    for (; i + 3 <= n; i += 3) {
        const unsigned group = static_cast<unsigned>(bytes[i]) << 16 |
                               static_cast<unsigned>(bytes[i + 1]) << 8 | bytes[i + 2];
#ifdef TOLMA_DOS_BUILD
        for (int k = 0; k < 4; ++k) out[length + k] = UuAlphabet[group >> (18 - 6 * k) & 63];
#else
        std::memcpy(out + length, kPairs[group >> 12].data(), 2);
        std::memcpy(out + length + 2, kPairs[group & 4095].data(), 2);
#endif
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
#ifdef TOLMA_DOS_BUILD
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 4; ++k) bits = bits << 6 | UuValue[chars[at + k]];
#else
        const std::uint32_t bits = kGroupParts[0][chars[at]] | kGroupParts[1][chars[at + 1]] |
                                   kGroupParts[2][chars[at + 2]] | kGroupParts[3][chars[at + 3]];
#endif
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
