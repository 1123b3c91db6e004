#pragma once

#include "edition/edition.h"

namespace tolma {
// Builds the host's console backend and runs the program on the parameters.
int RunFromCommandLine(Edition edition, int argc, char** argv);
}  // namespace tolma
