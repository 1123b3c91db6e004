// "--help" and "--version": the exact word as the only parameter prints
// plain text to standard output and ends with 0, with no terminal and no file
// touched. Any other parameter list keeps the start-up rules.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "edition/edition.h"
#include "files/own_files_dir.h"

namespace tolma {

// The text that the parameters ask for, or nothing when they ask for a run.
std::optional<std::string> HelpOrVersionText(Edition edition,
                                             const std::vector<std::string>& parameters,
                                             const OwnFilesPlace& ownFiles);

}  // namespace tolma
