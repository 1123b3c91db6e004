// PGP's output lines of its latest run, as the screen showed them: the one
// place the PGP front end takes them from the console.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace tolma {

// The lines the latest PGP run showed, what scrolled away included, in
// code page 437, trailing blanks removed.
std::vector<std::string> PgpOutputLines(Console& console);

}  // namespace tolma
