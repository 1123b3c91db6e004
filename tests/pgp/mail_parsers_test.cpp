// The three parsers of a mail reader's message: the mail header block, the
// recipient field, and PGP's key listing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pgp/keyring_listing.h"
#include "pgp/mail_headers.h"
#include "pgp/recipients.h"

namespace tolma {
namespace {

// The length is the offset at which the body starts, and 0 means that the whole message is body.
// For the LF case it is 10 + 8 + 12 for the three fields and 1 for the empty line, 31 in all; with
// CR LF each line counts one more. One line that is neither a field nor a continuation is enough
// to reject the block, and so is a missing empty line.
TEST(MailHeaders, TheBlockEndsAtTheFirstEmptyLineAndNeedsAMailField) {
    const struct {
        const char* name;
        std::string message;
        std::size_t length;  // of the block, its empty line included
    } cases[] = {
        {"LF", "From: a@x\nTo: b@y\nSubject: hi\n\nbody\n", 31},
        {"CR LF", "From: a@x\r\nSubject: hi\r\n\r\nbody\r\n", 26},
        {"folded lines", "To: a@x,\n  b@y\n\tc@z\nSubject: x\n\nbody\n", 32},
        {"a body line that looks like a header", "Subject: x\n\nTo: c@z\n\nmore\n", 12},
        {"an empty body", "To: a@x\n\n", 9},
        {"no block: plain text", "Dear Bob,\nthe plans.\n", 0},
        {"no block: no empty line after it", "To: a@x\nSubject: x\n", 0},
        {"no block: fields but none of a mail", "X-Mailer: y\nDate: z\n\nbody\n", 0},
        {"no block: a folded line first", " To: a@x\n\nbody\n", 0},
        {"no block: an mbox From line", "From bob Sun Dec 20\nTo: a@x\n\nbody\n", 0},
        {"no block: a text line among fields", "To: a@x\nhello there\n\nbody\n", 0},
        {"no block: an empty message", "", 0},
        {"no block: an empty first line", "\nTo: a@x\n\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailHeaderLength(c.message), c.length);
    }
}

// The comma inside the quoted name does not separate addresses, the comment in brackets is
// dropped, and a group gives its members without its label. Field names match in any case, so "cc"
// collects from both Cc lines, of which the empty one adds nothing. The "To:" within the Subject
// is part of that field's value and yields no address.
TEST(MailHeaders, AddressesAreTheAddressPartOfEveryFieldOfThatName) {
    const std::string block =
        "From: Demo <demo@x>\n"
        "To: \"Doe, John\" <john@x>, bob@y (Bob B),\n"
        "  Dave <dave@z>\n"
        "cc: friends: ann@x, <ben@x>;\n"
        "Cc: \n"
        "Bcc: carol@x\n"
        "Subject: To: not@this\n"
        "\n";
    EXPECT_EQ(HeaderAddresses(block, "To"),
              (std::vector<std::string>{"john@x", "bob@y", "dave@z"}));
    EXPECT_EQ(HeaderAddresses(block, "cc"), (std::vector<std::string>{"ann@x", "ben@x"}));
    EXPECT_EQ(HeaderAddresses(block, "bcc"), (std::vector<std::string>{"carol@x"}));
    // The open names are the To addresses followed by those of Cc, in the order they stand in the
    // mail. The sender is not among them.
    RecipientList list = HeaderRecipients(block);
    EXPECT_EQ(list.names,
              (std::vector<std::string>{"john@x", "bob@y", "dave@z", "ann@x", "ben@x"}));
    EXPECT_EQ(list.hidden, (std::vector<std::string>{"carol@x"}));
    // A Bcc address that is an open recipient too is no secret to hide.
    EXPECT_TRUE(HeaderRecipients("To: a@x\nBcc: a@x\n\n").hidden.empty());
}

// A blank inside an entry belongs to the name, so "bob dave" is one recipient. Blanks around an
// entry are trimmed and entries left empty are dropped, which is why ",, " at the end adds none.
// Quotes have no special meaning here and stay in the name.
TEST(Recipients, TheFieldSplitsAtCommasAndSemicolons) {
    const struct {
        const char* typed;
        std::vector<std::string> names;
    } cases[] = {
        {"bob@example.invalid,dave@example.invalid",
         {"bob@example.invalid", "dave@example.invalid"}},
        {"bob dave", {"bob dave"}},
        {" bob ; dave ,, ", {"bob", "dave"}},
        {"  ", {}},
        {"\"x\" -o y", {"\"x\" -o y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(SplitRecipients(c.typed), c.names);
    }
    // The separator is one that SplitRecipients splits at, with a blank it trims, so the joined
    // text can be put in the field and read back as the same names.
    EXPECT_EQ(JoinRecipients({"a", "b c"}), "a, b c");
}

// Quotes and blanks inside a name do not divide it: the argument list holds the name as it is, and
// quotes are added around it only in the shown form. That form is for reading and cannot be split
// back into the arguments.
TEST(Recipients, EachIsOneArgumentAndHiddenOnesOnlyWhereTheyCanBeHidden) {
    RecipientList list{{"bob", "dave x"}, {"carol\" -o z"}};
    PgpTail hiding;
    AddRecipients(hiding, list, true);
    EXPECT_EQ(hiding.Arguments(),
              (std::vector<std::string>{"bob", "dave x", "+hidden=carol\" -o z"}));
    EXPECT_EQ(hiding.Shown(255), "\"bob\" \"dave x\" +hidden=\"carol\" -o z\"");
    // The shown tail has 36 characters, well below 255, so nothing is cut and both lengths have to
    // agree.
    EXPECT_EQ(hiding.ShownLength(), hiding.Shown(255).size());
    PgpTail plain;
    // Where hiding is not possible the hidden names are left out altogether; added as ordinary
    // recipients they would be visible to the others.
    AddRecipients(plain, list, false);
    EXPECT_EQ(plain.Arguments(), (std::vector<std::string>{"bob", "dave x"}));
}

// Captured once from GnuPG 2.2.40 through tools/pgp2/pgp -kv (pgpgpg).
constexpr const char* kGnupgListing[] = {
    "/home/user/.gnupg/pubring.kbx",
    "------------------------",
    "pub   ed25519 2026-12-31 [SC]",
    "      29A1D8FAB3F21A0449FAB5CDAB4C796C98E27DA6",
    "uid           [ultimate] TOLMA Demo <demo@example.invalid>",
    "sub   cv25519 2026-12-31 [E]",
    "",
    "pub   ed25519 2026-12-31 [SC]",
    "      2768CE89EA51F95F5B2CDEECD844051E0B1EF235",
    "uid           [ultimate] Bob Example <bob@example.invalid>",
    "sub   cv25519 2026-12-31 [E]",
    "",
    "pub   ed25519 2026-12-31 [SC]",
    "      E9505B017ACB2DACE6928812C18F9C66B42451F2",
    "uid           [ultimate] Dave Example <dave@example.invalid>",
    "sub   cv25519 2026-12-31 [E]",
    "",
};

// PGP 2.x's form of -kv, further user IDs indented under the first.
constexpr const char* kPgp2Listing[] = {
    "Key ring: 'pubring.pgp'",
    "Type bits/keyID    Date       User ID",
    "pub  1024/0DBF906D 1994/07/25 Philip Example <phil@example.invalid>",
    "                              Phil at work <phil@work.invalid>",
    "pub   512/4D0C4EE1 1992/09/10 Jeff Example <jeff@example.invalid>",
    "2 matching keys found.",
};

// Takes the literals inside a call's parentheses, because the commas of a bare braced list would
// split the arguments of the EXPECT_EQ macro.
std::vector<std::string> Lines(std::initializer_list<const char*> lines) {
    return std::vector<std::string>(lines.begin(), lines.end());
}

// Only pub lines start a key, so the sub lines and the lines around the entries do not add to the
// count. In GnuPG's form the ID is the last 16 digits of the fingerprint on the line below, and
// the "[ultimate]" mark is not part of the user ID. In the PGP 2 form the ID follows the slash,
// and an indented line adds a user ID to the key above it.
TEST(KeyListing, ReadsGnupgThroughTheShimAndPgp2sOwnForm) {
    std::vector<std::string> gnupg(std::begin(kGnupgListing), std::end(kGnupgListing));
    std::vector<KeyEntry> keys = ParseKeyListing(gnupg);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[1].keyId, "D844051E0B1EF235");
    EXPECT_EQ(keys[1].fingerprint, "2768CE89EA51F95F5B2CDEECD844051E0B1EF235");
    EXPECT_EQ(keys[1].date, "2026-12-31");
    EXPECT_EQ(keys[1].userIds, Lines({"Bob Example <bob@example.invalid>"}));
    EXPECT_EQ(KeyName(keys[1]), "0xD844051E0B1EF235");

    std::vector<std::string> pgp2(std::begin(kPgp2Listing), std::end(kPgp2Listing));
    keys = ParseKeyListing(pgp2);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].keyId, "0DBF906D");
    EXPECT_EQ(keys[0].date, "1994/07/25");
    EXPECT_EQ(keys[0].userIds,
              Lines({"Philip Example <phil@example.invalid>", "Phil at work <phil@work.invalid>"}));
    // One user ID only: the closing line with the number of keys found must not be attached to the
    // last key.
    EXPECT_EQ(keys[1].userIds, Lines({"Jeff Example <jeff@example.invalid>"}));
}

TEST(KeyListing, AUserIdTheTerminalWrappedIsJoined) {
    const std::string uid = "uid           [ultimate] A Very Long Name Indeed <a.very.long";
    // Fills the row to exactly 80 columns, the sign that the next line continues it. The start of
    // the row must stay shorter than 80, since the subtraction is unsigned.
    std::string first = uid + std::string(80 - uid.size(), '-');
    std::vector<KeyEntry> keys = ParseKeyListing(
        {"pub   ed25519 2026-12-31 [SC]", "      29A1D8FAB3F21A0449FAB5CDAB4C796C98E27DA6", first,
         "address@example.invalid>", "sub   cv25519 2026-12-31 [E]"});
    ASSERT_EQ(keys.size(), 1u);
    ASSERT_EQ(keys[0].userIds.size(), 1u);
    // The dash is the last character of the full row, so finding it directly before "address"
    // shows that the rows were joined with no blank between them.
    EXPECT_NE(keys[0].userIds[0].find("-address@example.invalid>"), std::string::npos);
}

// The results are positions in the parsed list: 0 is the demo key, 1 Bob's and 2 Dave's. A plain
// name matches anywhere in a user ID and in any case, so "example" finds all three through their
// addresses. The empty name is a case of its own, as it would otherwise be contained in every user
// ID.
TEST(KeyListing, NamesMatchByPgpsRule) {
    std::vector<std::string> gnupg(std::begin(kGnupgListing), std::end(kGnupgListing));
    const std::vector<KeyEntry> keys = ParseKeyListing(gnupg);
    const struct {
        const char* name;
        std::vector<std::size_t> found;
    } cases[] = {
        {"bob@example.invalid", {1}},
        {"BOB", {1}},
        {"example", {0, 1, 2}},
        {"nobody", {}},
        {"0x0B1EF235", {1}},          // a short key ID ends the fingerprint
        {"0xd844051e0b1ef235", {1}},  // a long one, in any case
        {"0x2768CE89", {}},           // the start of a fingerprint is no key ID
        {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchingKeys(keys, c.name), c.found);
    }
}

}  // namespace
}  // namespace tolma
