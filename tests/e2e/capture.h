// Runs a command line of the test's own (fixed text, scratch paths only)
// through the shell and gives its standard output; `status` gets its exit
// status. For the outside checks (gpg --verify and the like).
#pragma once

#include <string>

namespace tolma::e2e {

std::string Capture(const std::string& command, int* status = nullptr);

}  // namespace tolma::e2e
