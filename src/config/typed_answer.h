// How answers typed on the setting screens are stored: names in upper case,
// paths and commands in the case the host keeps names in, "NONE" in any
// case as "NONE", directories ending in the host separator.
#pragma once

#include <string_view>

#include "base/text.h"

namespace tolma {

// A name that is no file: upper case.
Str255 NameAnswer(std::string_view typed);
// A path or command: the host's case for names, and NONE in any case as "NONE".
Str255 PathAnswer(std::string_view typed);
// The directory with the host separator appended unless it ends with one.
Str255 WithTrailingSeparator(std::string_view directory);
// An answer is too short for a setting when it has fewer than 2 characters.
inline bool TooShort(std::string_view answer) {
    return answer.size() < 2;
}

}  // namespace tolma
