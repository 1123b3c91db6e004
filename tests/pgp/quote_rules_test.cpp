/*
 * Checks, one line of text at a time, the rules for taking quoting off, putting it on and
 * recognising armour lines. The tests need only strings, without files or a PGP fixture, and the
 * sample lines carry no line ends. Of the two ways to unquote, one cuts behind the last quote mark
 * and leaves the blank there, while the other also removes a blank near the start of what is left.
 */
#include "pgp/quote_rules.h"

#include <gtest/gtest.h>

namespace tolma {
namespace {

TEST(QuoteRules, ScanDropsEverythingThroughTheLastQuoteMark) {
    // The '>' of an arrow counts as well, so "a -> b" loses its beginning: the rule suits only
    // lines already known to be quoted.
    const struct {
        const char* line;
        const char* left;
    } cases[] = {
        {" > text", " text"},
        {" JD> > -----BEGIN", " -----BEGIN"},
        {"no quote", "no quote"},
        {"a -> b", " b"},
        {">", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(StripThroughLastQuote(c.line), c.left);
    }
}

TEST(QuoteRules, PrefixStrippingWithTwoAndFiveBlankPositions) {
    const struct {
        const char* line;
        // Counted from behind the last quote mark: in " JD> -----BEGIN" the blank is the line's
        // fifth character, yet a limit of 2 removes it. In "An apple" the blank is third, so 2
        // keeps the line whole and 5 leaves "apple".
        std::size_t positions;
        const char* left;
    } cases[] = {
        {" JD> -----BEGIN PGP MESSAGE-----", 2, "-----BEGIN PGP MESSAGE-----"},
        {" > Version: 2.6.2", 2, "Version: 2.6.2"},
        {"A test", 2, "test"},        // a one-letter first word goes
        {"An apple", 2, "An apple"},  // first blank in position 3 stays
        {"An apple", 5, "apple"},
        {"Version: 2.6.3ia", 5, "Version: 2.6.3ia"},
        {"mQCNAzPuvl0", 5, "mQCNAzPuvl0"},
        {"  ", 2, ""},
        {" JD>", 5, ""},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " / " + std::to_string(c.positions));
        EXPECT_EQ(StripQuotePrefix(c.line, c.positions), c.left);
    }
}

TEST(QuoteRules, DecryptedLinesAreQuotedUnlessEmptyOrHoldingAQuoteMark) {
    EXPECT_EQ(QuoteDecryptedLine("Hello"), " > Hello");
    EXPECT_EQ(QuoteDecryptedLine(""), "");
    EXPECT_EQ(QuoteDecryptedLine("> old"), "> old");
    EXPECT_EQ(QuoteDecryptedLine("a -> b"), "a -> b");
    // No length limit applies: 1017 characters come back as 1020.
    EXPECT_EQ(QuoteDecryptedLine(std::string(1017, 'x')), " > " + std::string(1017, 'x'));
}

TEST(QuoteRules, ArmourBlocksOpenAndCloseBehindTheirQuotePrefix) {
    const struct {
        const char* line;
        // Both may be false, and a signed block closes at its SIGNATURE line. The blank behind
        // "PGP" is required, so "PGPMESSAGE" opens nothing.
        bool opens, closes;
    } cases[] = {
        {"-----BEGIN PGP MESSAGE-----", true, false},
        {" JD> -----BEGIN PGP SIGNED MESSAGE-----", true, false},
        {"-----END PGP MESSAGE-----", false, true},
        {" > -----END PGP SIGNATURE-----", false, true},
        // Dash-escaped text inside a signed message closes nothing.
        {"- -----END PGP SIGNATURE-----", false, false},
        {"-----BEGIN PGPMESSAGE-----", false, false},
        {"the END PGP of it", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(OpensArmourBlock(c.line), c.opens);
        EXPECT_EQ(ClosesArmourBlock(c.line), c.closes);
    }
}

TEST(QuoteRules, MarkerAnywhereInTheLine) {
    EXPECT_TRUE(HoldsArmourMarker("xx-----BEGIN PGP MESSAGE-----yy"));
    // Narrower than OpensArmourBlock, which accepts a signed block too, but looser about position:
    // here text may stand on either side of the marker.
    EXPECT_FALSE(HoldsArmourMarker("-----BEGIN PGP SIGNED MESSAGE-----"));
    EXPECT_FALSE(HoldsArmourMarker("-----BEGIN PGP MESSAGE----"));
}

}  // namespace
}  // namespace tolma
