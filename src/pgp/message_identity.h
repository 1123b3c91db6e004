// What the message file is, as far as the names that show it go: PGP writes
// its result as a new file, and that file must become the message the mail
// reader gave, not a stranger beside it.
#pragma once

#include <string>

#include "platform/host.h"

namespace tolma {

struct MessageIdentity {
    bool known = false;  // the message could be looked at before it moved
    bool link = false;   // the message's name is a symbolic link
    std::string target;  // the file its name reaches
    platform::HandleFacts facts;
};

// Taken just before the message moves into the work file.
MessageIdentity IdentityOf(const std::string& message);

// Where the message as it was can be read while it sits in the work file:
// the work file, or, where the move took the message's link there (a link
// under a work file's name is never followed), the file the link reaches.
std::string OriginalTextPath(const MessageIdentity& identity, const std::string& workFile);

// After PGP wrote its complete result under the message's name, while the
// work file still holds the message: the result takes the message's place
// with everything that made it the message. A message with other names, or
// reached through a link, gets the new text written into its own file, and
// its name (the link, the inode) comes back from the work file; any other
// message keeps PGP's file, given the message's owner and mode. Set-id and
// sticky bits are dropped either way. At every moment the result is whole
// under the message's name or the message whole in the work file; the work
// file is gone at the end.
void GiveResultTheIdentity(const MessageIdentity& identity, const std::string& message,
                           const std::string& workFile);

}  // namespace tolma
