// The names of the files the program itself makes in the current directory.
// They are never followed through a link, and a message may not bear one.
#pragma once

#include <string_view>

namespace tolma {

// Holds the message while PGP reads it.
inline constexpr const char* kWorkFile = "TOLMA.TMP";
// The key PGP extracts for the message.
inline constexpr const char* kKeyFile = "TOLMA.ASC";
// The quote-stripped copy the UU decoder reads.
inline constexpr const char* kScratchFile = "___TEMP.$$$";
// Held for the whole run: one copy of the program per directory.
inline constexpr const char* kLockFile = "TOLMA.LCK";

// True when the name's last part is one of the names above.
bool IsWorkFileName(std::string_view name);

}  // namespace tolma
