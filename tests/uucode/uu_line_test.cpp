// The UU alphabet, its inverse and the data-line codecs.
#include "uucode/uu_line.h"

#include <gtest/gtest.h>

#include <string>

#include "uucode/uu_tables.h"

namespace tolma {
namespace {

UuBytes BytesOf(std::string_view s) {
    UuBytes bytes{};
    for (std::size_t i = 0; i < s.size(); ++i) bytes[i] = static_cast<std::uint8_t>(s[i]);
    return bytes;
}

std::string Repeat(std::string_view s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

TEST(UuTables, AlphabetAndInverse) {
    EXPECT_EQ(UuAlphabet[0], '`');
    EXPECT_EQ(UuAlphabet[1], '!');
    EXPECT_EQ(UuAlphabet[63], '_');
    for (int i = 0; i < 64; ++i) EXPECT_EQ(UuValue[static_cast<std::uint8_t>(UuAlphabet[i])], i);
    // Outside the alphabet everything reads as 0, the blank included.
    EXPECT_EQ(UuValue[' '], 0);
    EXPECT_EQ(UuValue['a'], 0);
    EXPECT_EQ(UuValue[0xFF], 0);
    static_assert(UuValue['M'] == 45, "the table is built by the compiler");
}

TEST(UuLine, EncodesShortLastGroupsAndZeroBitsAsGraveAccents) {
    struct Case {
        std::string bytes;
        const char* line;
    };
    const Case cases[] = {
        {"", "`"},
        {"A", "!00"},
        {"AB", "\"04("},
        {"Cat", "#0V%T"},
        {std::string(3, '\0'), "#````"},
        {std::string("\xFF", 1), "!_P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(EncodeLine(BytesOf(c.bytes), static_cast<int>(c.bytes.size())).str(), c.line);
    }
    EXPECT_EQ(EncodeLine(UuBytes{}, 45).str(), "M" + std::string(60, '`'));
}

TEST(UuLine, DecodesWhatItEncodesForEveryLength) {
    UuBytes bytes{};
    for (int i = 0; i < 45; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    for (int n = 0; n <= 45; ++n) {
        SCOPED_TRACE(n);
        Text<61> line = EncodeLine(bytes, n);
        EXPECT_EQ(line.size(), static_cast<std::size_t>(1 + (8 * n + 5) / 6));
        UuBytes back{};
        ASSERT_EQ(DecodeLine(line, back), n);
        EXPECT_TRUE(std::equal(back.begin(), back.begin() + n, bytes.begin()));
    }
}

TEST(UuLine, DecodingEdgeCases) {
    struct Case {
        const char* name;
        std::string line;
        std::string bytes;
    };
    const Case cases[] = {
        {"full last group", "#0V%T", "Cat"},
        {"short last group of 2", "!00", "A"},
        {"full group for one byte", "!00``", "A"},
        {"short last group of 3", "\"04(", "AB"},
        {"empty line", "", ""},
        {"grave accent alone", "`", ""},
        // Missing characters count as 0: 'A' needs "00", only "0" is there.
        {"line shorter than its count", "!0", std::string("\x40", 1)},
        {"blank inside reads as 0", "#0V%     ", std::string("Ca\x40", 3)},
        {"count above 45", "N" + std::string(64, '`'), std::string(45, '\0')},
        {"highest count character", "_" + std::string(60, '!'), Repeat("\x04\x10\x41", 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UuBytes bytes{};
        int n = DecodeLine(c.line, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), n), c.bytes);
    }
}

// Each character of a full line counts by the table wherever it stands,
// whatever part of the decoder takes its group: every byte value at every
// position, the rest of the line grave accents (0).
TEST(UuLine, EveryCharacterCountsByTheTableAtEveryPosition) {
    for (int position = 1; position <= 60; ++position) {
        for (int c = 0; c < 256; ++c) {
            std::string line = "M" + std::string(60, '`');
            line[static_cast<std::size_t>(position)] = static_cast<char>(c);
            // The character's six bits at its place in the 360 bits.
            std::string expected(45, '\0');
            const int firstBit = 6 * (position - 1);
            for (int bit = 0; bit < 6; ++bit)
                if (UuValue[static_cast<std::uint8_t>(c)] >> (5 - bit) & 1)
                    expected[static_cast<std::size_t>((firstBit + bit) / 8)] |=
                        static_cast<char>(0x80 >> ((firstBit + bit) % 8));
            UuBytes bytes{};
            ASSERT_EQ(DecodeLine(line, bytes), 45);
            ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 45), expected)
                << "character " << c << " at " << position;
        }
    }
}

// Every 6-bit value at every place of a full line comes out as its
// character, the rest grave accents.
TEST(UuLine, EveryValueEncodesAsItsCharacterAtEveryPosition) {
    for (int place = 0; place < 60; ++place) {
        for (int value = 0; value < 64; ++value) {
            UuBytes bytes{};
            const int firstBit = 6 * place;
            for (int bit = 0; bit < 6; ++bit)
                if (value >> (5 - bit) & 1)
                    bytes[static_cast<std::size_t>((firstBit + bit) / 8)] |=
                        static_cast<std::uint8_t>(0x80 >> ((firstBit + bit) % 8));
            std::string expected = "M" + std::string(60, '`');
            expected[static_cast<std::size_t>(place + 1)] = UuAlphabet[value];
            ASSERT_EQ(EncodeLine(bytes, 45).str(), expected)
                << "value " << value << " at " << place;
        }
    }
}

}  // namespace
}  // namespace tolma
