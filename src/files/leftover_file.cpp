#include "files/leftover_file.h"

#include "platform/host.h"

namespace tolma {

namespace {

// Group and other permission bits: a file with any of them may have been
// written, or read, by someone else.
constexpr unsigned kOthersBits = 077;

}  // namespace

Leftover OpenLeftover(const std::string& name) {
    Leftover leftover;
    switch (platform::KindOf(name)) {
        case platform::EntryKind::Missing:
            return leftover;
        case platform::EntryKind::Regular:
            break;
        default:
            leftover.trust = LeftoverTrust::NotAFile;
            return leftover;
    }
    // Never through a link: a name swapped for one since the look above
    // fails here, so the facts are those of the file that is read.
    File file = File::TryOpenNoFollow(name);
    platform::HandleFacts facts;
    if (!file.IsOpen() || !platform::FactsOf(file.handle(), facts)) {
        // A file this user may not even open is no file of this user's runs.
        leftover.trust = LeftoverTrust::OtherUser;
        return leftover;
    }
    if (!facts.ownedByUser) {
        leftover.trust = LeftoverTrust::OtherUser;
    } else if ((facts.mode & kOthersBits) != 0) {
        leftover.trust = LeftoverTrust::OpenToOthers;
    } else {
        leftover.trust = LeftoverTrust::Own;
        leftover.file = std::move(file);
    }
    return leftover;
}

const char* WhyLeftAlone(LeftoverTrust trust) {
    switch (trust) {
        case LeftoverTrust::NotAFile:
            return "is no plain file (a link, a directory or a device)";
        case LeftoverTrust::OtherUser:
            return "belongs to another user";
        case LeftoverTrust::OpenToOthers:
            return "may be read or written by other users";
        default:
            return "";
    }
}

}  // namespace tolma
