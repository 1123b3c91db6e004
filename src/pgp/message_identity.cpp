#include "pgp/message_identity.h"

#include "files/file.h"
#include "files/file_ops.h"
#include "files/text_file.h"

namespace tolma {

namespace {

// The number of names the file under `name` has; 0 when it does not open.
unsigned LinksOf(const std::string& name) {
    File file = File::TryOpen(name);
    platform::HandleFacts facts;
    return file.IsOpen() && platform::FactsOf(file.handle(), facts) ? facts.links : 0;
}

// The file that shares the message's identity and can take the new text in
// place, or "" where PGP's own file is to keep the name: a link the move
// took into the work file leads to its target, a work file that is the
// message's inode with other names is that inode. (A move by copying left
// a copy of one name in the work file: nothing shares the message there.)
std::string SharedFileOf(const MessageIdentity& identity, const std::string& workFile) {
    const platform::EntryKind kind = platform::KindOf(workFile);
    if (identity.link) return kind == platform::EntryKind::Link ? identity.target : std::string();
    if (identity.facts.links > 1 && kind == platform::EntryKind::Regular && LinksOf(workFile) > 1)
        return workFile;
    return std::string();
}

}  // namespace

MessageIdentity IdentityOf(const std::string& message) {
    MessageIdentity identity;
    identity.link = platform::KindOf(message) == platform::EntryKind::Link;
    identity.target = platform::ResolvedPath(message);
    File file = File::TryOpen(message);
    identity.known = file.IsOpen() && platform::FactsOf(file.handle(), identity.facts);
    return identity;
}

std::string OriginalTextPath(const MessageIdentity& identity, const std::string& workFile) {
    if (identity.link && platform::KindOf(workFile) == platform::EntryKind::Link)
        return identity.target;
    return workFile;
}

void GiveResultTheIdentity(const MessageIdentity& identity, const std::string& message,
                           const std::string& workFile) {
    if (!identity.known) {
        EraseFile(workFile);
        return;
    }
    const std::string shared = SharedFileOf(identity, workFile);
    // A shared file that may not be written, or a write cut short, leaves
    // PGP's file to keep the name: the message's name always shows the
    // whole result.
    if (!shared.empty() && WriteOverInPlace(message, shared)) {
        // The work file is the message's own name again (its link, or its
        // inode), now showing the new text; it replaces PGP's file in one step.
        ReplaceFileOrFail(workFile, message);
        return;
    }
    GiveOwnerAndMode(message, identity.facts);
    EraseFile(workFile);
}

}  // namespace tolma
