// "--help" and "--version" (and "-h" where the host takes it for "--help"):
// the exact word as the only parameter prints plain text to standard output
// and ends with 0, with no terminal and no file touched. Any other parameter
// list keeps the start-up rules.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "edition/edition.h"
#include "files/own_files_dir.h"

namespace tolma {

// How the host names the program and asks for help.
struct HelpConventions {
    // The name the program was started by; empty: the edition's command name.
    std::string startedAs;
    // "-h" alone asks for the help as "--help" does (POSIX).
    bool dashHIsHelp = false;
};

// The text that the parameters ask for, or nothing when they ask for a run.
std::optional<std::string> HelpOrVersionText(Edition edition,
                                             const std::vector<std::string>& parameters,
                                             const OwnFilesPlace& ownFiles,
                                             const HelpConventions& conventions = {});

}  // namespace tolma
