// Whether a decoded file can be made where the user asked: a directory that
// is not there or takes no new file is a mistake to report on the screen,
// not a run-time error that ends the program.
#pragma once

#include <optional>
#include <string>

namespace tolma {

// Nothing when a file can be made beside `target` (as the decode does
// first); why not, in a few words, when the place is missing or refused;
// any other failure is a run-time error. The probe file it makes is
// removed at once.
std::optional<std::string> WhyTargetCannotBeMade(const std::string& target);

}  // namespace tolma
