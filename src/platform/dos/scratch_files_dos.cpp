// Scratch files beside a target on DOS, where a name is 8.3: the target's
// name cut to five characters, "~", two letters or digits, and the
// target's extension (MSG.TXT: MSG~4K.TXT), so a later start finds the
// ones a run on this file left, and none of a file whose name differs in
// those parts.

#include <cerrno>

#include "base/text.h"
#include "platform/dos/bios_dos.h"
#include "platform/dos/dos_names.h"
#include "platform/host.h"

namespace tolma::platform {

namespace {

constexpr std::size_t kStemLength = 5;
constexpr char kMark = '~';
constexpr char kLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr unsigned kLetterCount = 36;
constexpr unsigned kNames = kLetterCount * kLetterCount;
// Files of every kind (read-only, hidden, system), no directories or labels.
constexpr std::uint16_t kFiles = 0x07;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The parts of a scratch name: the directory, the stem up to the mark, and
// the extension with its dot ("" for none).
struct ScratchParts {
    Text<80> directory;
    Text<8> stem;
    Text<4> extension;
};

ScratchParts PartsFor(std::string_view target) {
    ScratchParts parts;
    std::string_view directory = dos::DirectoryPart(target);
    std::string_view name = target.substr(directory.size());
    std::string_view::size_type dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    parts.directory = directory;
    for (std::size_t i = 0; i < base.size() && i < kStemLength; ++i)
        parts.stem.Append(Upper(base[i]));
    parts.stem.Append(kMark);
    if (dot != std::string_view::npos) {
        std::string_view extension = name.substr(dot, 4);
        for (char c : extension) parts.extension.Append(Upper(c));
    }
    return parts;
}

// Whether a found name is one of these scratch names exactly (DOS's "?"
// also matches no character at a name's end).
bool IsScratchName(const ScratchParts& parts, std::string_view name) {
    const std::size_t stem = parts.stem.size();
    return name.size() == stem + 2 + parts.extension.size() &&
           dos::SameNameIgnoringCase(name.substr(0, stem), parts.stem.view()) &&
           dos::SameNameIgnoringCase(name.substr(stem + 2), parts.extension.view()) &&
           name[stem] != '.' && name[stem + 1] != '.';
}

}  // namespace

FileHandle CreateUniqueBeside(std::string_view beside, PathText& path) {
    const ScratchParts parts = PartsFor(beside);
    // Start where the clock says; create-new settles any clash.
    unsigned next = dos::BiosTicks() % kNames;
    for (unsigned attempt = 0; attempt < kNames; ++attempt, next = (next + 1) % kNames) {
        Text<dos::DosName::kLongest> name = parts.directory.view();
        name += parts.stem.view();
        name.Append(kLetters[next / kLetterCount]);
        name.Append(kLetters[next % kLetterCount]);
        name += parts.extension.view();
        FileHandle file = CreateNew(name, /*ownerOnly=*/true);
        if (file != kNoFile) {
            path = name;
            return file;
        }
        if (errno != EEXIST) return kNoFile;
    }
    return kNoFile;
}

void ScratchFilesBeside(std::string_view target, TextVisitor visit) {
    const ScratchParts parts = PartsFor(target);
    Text<16> wildcard = parts.stem.view();
    wildcard += "??";
    wildcard += parts.extension.view();
    const dos::DosName pattern(parts.directory.view(), wildcard.view());
    // In name order without a list: each pass takes the least name past the
    // one visited last.
    Text<13> last;
    bool any = false;
    for (;;) {
        Text<13> least;
        bool found = false;
        dos::SearchNames(pattern, kFiles, [&](std::string_view name) {
            if (!IsScratchName(parts, name)) return;
            if (any && name <= last.view()) return;
            if (!found || name < least.view()) least = name;
            found = true;
        });
        if (!found) return;
        last = least;
        any = true;
        Text<dos::DosName::kLongest> path = parts.directory.view();
        path += least.view();
        visit(path.view());
    }
}

}  // namespace tolma::platform
