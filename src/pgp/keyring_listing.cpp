/*
 * Turns the lines of a key listing into KeyEntry records and tests names against them.
 * ParseKeyListing undoes the wraps, then walks the lines once: a "pub" line opens an entry, and
 * the lines below it add user IDs and a fingerprint until one that cannot belong closes it. The
 * key ID comes from the "pub" line or, failing that, from the fingerprint, and entries left
 * without one are dropped. The matching functions work on finished entries, and nothing is
 * remembered between calls.
 */
#include "pgp/keyring_listing.h"

namespace tolma {

namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

// Empty input is not hex, so a bare "0x" passed to KeyMatches is looked for as text in the user
// IDs.
bool IsHex(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (Lower(c) >= 'a' && Lower(c) <= 'f'))) return false;
    return true;
}

std::string Trimmed(std::string_view s) {
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    std::size_t last = s.find_last_not_of(' ');
    return std::string(s.substr(first, last - first + 1));
}

// The blank-separated words of a line, with where each starts.
struct Word {
    // A view into the line passed to Words, so that line must outlive the word.
    std::string_view text;
    std::size_t start;
};
std::vector<Word> Words(std::string_view line) {
    std::vector<Word> words;
    for (std::size_t i = 0; i < line.size();) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ') ++i;
        // Trailing blanks leave i equal to start; without the test they would add an empty word.
        if (i > start) words.push_back({line.substr(start, i - start), start});
    }
    return words;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

// The listing's lines with the terminal's wraps undone.
std::vector<std::string> Unwrapped(const std::vector<std::string>& lines, std::size_t width) {
    std::vector<std::string> out;
    bool joinNext = false;
    for (const std::string& line : lines) {
        if (joinNext && !out.empty())
            out.back() += line;
        else
            out.push_back(line);
        // Judged by the line as printed, not the joined one: at width 80, pieces of 80, 80 and 40
        // characters become one line. A width of 0 turns joining off.
        joinNext = width > 0 && line.size() >= width;
    }
    return out;
}

// A "pub" line. PGP 2.x: size/keyID, date with "/", then the first user
// ID. GnuPG: algorithm[/keyID], date with "-", then usage and expiry.
KeyEntry PubLine(std::string_view line) {
    KeyEntry key;
    std::vector<Word> words = Words(line);
    if (words.size() >= 2) {
        std::string_view sizeAndId = words[1].text;
        // "1024/0DBF906D" gives 0DBF906D. "ed25519" has no slash, so the ID stays empty until a
        // fingerprint line supplies it.
        std::size_t slash = sizeAndId.find('/');
        if (slash != std::string_view::npos) {
            std::string_view id = sizeAndId.substr(slash + 1);
            if (StartsWith(id, "0x") || StartsWith(id, "0X")) id.remove_prefix(2);
            if (IsHex(id)) key.keyId = std::string(id);
        }
    }
    if (words.size() >= 3) {
        key.date = std::string(words[2].text);
        // The slash tells the two forms apart; without this test GnuPG's "[SC]" would be stored as
        // a user ID.
        const bool pgp2Date = key.date.find('/') != std::string::npos;
        if (pgp2Date && words.size() >= 4) {
            // Cut from the line, not rebuilt from words, so that blanks inside the name survive.
            std::string userId = Trimmed(line.substr(words[3].start));
            if (!userId.empty()) key.userIds.push_back(userId);
        }
    }
    return key;
}

// GnuPG's "uid" line: the user ID after the validity in brackets.
std::string UidLine(std::string_view line) {
    // The caller has already seen "uid"; substr would throw on a line shorter than three
    // characters.
    std::string_view rest = line.substr(3);
    std::string trimmed = Trimmed(rest);
    if (!trimmed.empty() && trimmed[0] == '[') {
        std::size_t close = trimmed.find(']');
        if (close != std::string::npos)
            trimmed = Trimmed(std::string_view(trimmed).substr(close + 1));
    }
    return trimmed;
}

// A fingerprint line: hex, in one word or in groups of four.
std::string FingerprintOf(std::string_view line) {
    std::string_view text = line;
    std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && StartsWith(Trimmed(text), "Key fingerprint"))
        text = text.substr(equals + 1);
    std::string hex;
    for (const Word& word : Words(text)) {
        if (!IsHex(word.text)) return {};
        hex += word.text;
    }
    // The minimum keeps short hex-only text, such as an indented user ID "Abe", from passing as a
    // fingerprint.
    return hex.size() >= 32 ? hex : std::string();
}

}  // namespace

std::vector<KeyEntry> ParseKeyListing(const std::vector<std::string>& lines, std::size_t width) {
    std::vector<KeyEntry> keys;
    bool inKey = false;
    for (const std::string& line : Unwrapped(lines, width)) {
        if (StartsWith(line, "pub ") || StartsWith(line, "pub\t")) {
            keys.push_back(PubLine(line));
            inKey = true;
            continue;
        }
        if (!inKey) continue;
        KeyEntry& key = keys.back();
        if (StartsWith(line, "uid")) {
            std::string userId = UidLine(line);
            if (!userId.empty()) key.userIds.push_back(userId);
        } else if (std::string hex = FingerprintOf(line); !hex.empty()) {
            // The first one wins, so a fingerprint printed below a subkey does not replace the
            // key's own.
            if (key.fingerprint.empty()) key.fingerprint = hex;
            // The last 16 digits: of 40, those from position 24 on. FingerprintOf's minimum of 32
            // keeps the subtraction from wrapping.
            if (key.keyId.empty()) key.keyId = hex.substr(hex.size() - 16);
        } else if (!line.empty() && line[0] == ' ' && key.fingerprint.empty() &&
                   !key.userIds.empty()) {
            // PGP 2.x: a further user ID of the same key, indented.
            std::string userId = Trimmed(line);
            if (!userId.empty()) key.userIds.push_back(userId);
        } else if (line.empty() || (!StartsWith(line, "sub") && !StartsWith(line, "sig") &&
                                    !StartsWith(line, "ssb") && line[0] != ' ')) {
            // Lines after this are skipped until the next "pub" line.
            inKey = false;
        }
    }
    // Entries without a key ID are no keys PGP could be given.
    std::vector<KeyEntry> usable;
    for (KeyEntry& key : keys)
        if (!key.keyId.empty()) usable.push_back(std::move(key));
    return usable;
}

bool KeyMatches(const KeyEntry& key, std::string_view name) {
    // An empty string is found in every user ID, so it would otherwise match any key that has one.
    if (name.empty()) return false;
    if ((StartsWith(name, "0x") || StartsWith(name, "0X")) && IsHex(name.substr(2))) {
        const std::string id = Lowered(name.substr(2));
        for (const std::string& known : {key.keyId, key.fingerprint}) {
            const std::string lowered = Lowered(known);
            // "0x906d" matches 0DBF906D by comparing from position 4. The size test comes first
            // because the subtraction would wrap for a shorter or empty value.
            if (lowered.size() >= id.size() &&
                lowered.compare(lowered.size() - id.size(), id.size(), id) == 0)
                return true;
        }
        // A name in key ID form is never tried against the user IDs.
        return false;
    }
    const std::string wanted = Lowered(name);
    for (const std::string& userId : key.userIds)
        if (Lowered(userId).find(wanted) != std::string::npos) return true;
    return false;
}

std::vector<std::size_t> MatchingKeys(const std::vector<KeyEntry>& keys, std::string_view name) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (KeyMatches(keys[i], name)) found.push_back(i);
    return found;
}

std::string KeyName(const KeyEntry& key) {
    return "0x" + key.keyId;
}

}  // namespace tolma
