// Small text routines every layer uses: upper case as DOS makes it, two-digit
// numbers, and the first match of a pattern replaced.
#pragma once

#include <string_view>

#include "base/text.h"

namespace tolma {

Str255 UpperCase(std::string_view s);
Str255 TwoDigits(unsigned n);
Str255 ReplaceFirst(std::string_view pattern, std::string_view replacement,
                    std::string_view subject);

}  // namespace tolma
