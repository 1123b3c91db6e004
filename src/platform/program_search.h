// Where a configured program is looked for: a name that holds no separator
// is found in the directories of the search path, as a shell finds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tolma {

// The names to try for `program`, in order: the name itself when it holds
// `separator` or is empty; otherwise each directory of `searchPath` (split
// at `listSeparator`; an empty entry is the current directory) joined with
// the name.
std::vector<std::string> ProgramCandidates(std::string_view program, std::string_view searchPath,
                                           char separator, char listSeparator);

}  // namespace tolma
