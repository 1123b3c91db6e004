// PGP's key listing on arbitrary lines: every key read has a hex key ID
// that picks it out again, and no line is taken twice.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "pgp/keyring_listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::size_t start = 0; start <= input.size();) {
        std::size_t end = input.find('\n', start);
        if (end == std::string_view::npos) end = input.size();
        lines.emplace_back(input.substr(start, end - start));
        start = end + 1;
    }
    const std::vector<tolma::KeyEntry> keys = tolma::ParseKeyListing(lines);
    if (keys.size() > lines.size()) tolma::fuzz::Broken("more keys than lines");
    for (const tolma::KeyEntry& key : keys) {
        if (key.keyId.empty() ||
            key.keyId.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            tolma::fuzz::Broken("a key ID that is not hex");
        if (!tolma::KeyMatches(key, tolma::KeyName(key)))
            tolma::fuzz::Broken("a key its own name misses");
    }
    return 0;
}
