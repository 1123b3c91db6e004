// The public keyring as PGP's own key listing shows it, read back from the
// lines PGP printed: PGP 2.x's form ("pub  1024/0DBF906D 1994/07/25 Name",
// further user IDs indented below) and GnuPG's through the PGP 2.x shim
// ("pub   ed25519 2026-12-31 [SC]", the fingerprint, "uid ... Name").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolma {

struct KeyEntry {
    std::string keyId;        // hex, as long as the listing gives it (8 or 16)
    std::string fingerprint;  // hex without blanks; empty in PGP 2.x's form
    std::string date;
    std::vector<std::string> userIds;
};

// The keys of a listing, in its order. Lines that belong to no key (the
// keyring's name, headings, counts, signatures, subkeys) are passed over; a
// line the terminal wrapped at `width` columns is joined to the next.
std::vector<KeyEntry> ParseKeyListing(const std::vector<std::string>& lines,
                                      std::size_t width = 80);

// PGP's rule for a name on its command line: a key ID ("0x" and hex) that
// ends the key's ID or fingerprint, otherwise a part of one of its user IDs
// without regard to case.
bool KeyMatches(const KeyEntry& key, std::string_view name);

// The keys `name` picks out.
std::vector<std::size_t> MatchingKeys(const std::vector<KeyEntry>& keys, std::string_view name);

// The name that picks out this key alone: "0x" and its key ID.
std::string KeyName(const KeyEntry& key);

}  // namespace tolma
