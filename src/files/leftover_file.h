// A file a run may have left behind (TOLMA.TMP, a scratch file beside the
// message, the lock file's record) can hold the only copy of a message; but
// in a directory other users share (a sticky /tmp) anyone may have put a
// file of that name there. So one is taken back, or even read, only when it
// is this user's own: a regular file (never followed through a link) owned
// by the user the program runs as, that no one else may read or write.
#pragma once

#include <string>

#include "files/file.h"

namespace tolma {

enum class LeftoverTrust {
    Missing,       // nothing holds the name
    Own,           // the user's own private file: `file` is open on it
    NotAFile,      // a link, a directory, a FIFO or a device
    OtherUser,     // a file another user owns
    OpenToOthers,  // the user's file, but others may read or write it
};

struct Leftover {
    LeftoverTrust trust = LeftoverTrust::Missing;
    File file;  // open for reading when `trust` is Own
};

// Looks at what holds `name`: opens it for reading only when it passes.
Leftover OpenLeftover(const std::string& name);

// Why a leftover that did not pass is left alone, for the screen.
const char* WhyLeftAlone(LeftoverTrust trust);

}  // namespace tolma
