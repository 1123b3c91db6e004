// PGP's verdict: the last meaningful line of its output (a good or BAD
// signature, the reason of a failure, the key a message was encrypted to),
// kept after every run so it can be read where it matters, not only on the
// screen PGP wrote it on.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"

namespace tolma {

// The line PGP's output ends with, once its own prompts' noise, blank
// lines and the program's command line above the separator are passed
// over; leading blanks removed. Empty when PGP said nothing.
std::string PgpVerdictLine(const std::vector<std::string>& lines);

// PGP's own lines of its output: what it printed below the separator row.
std::vector<std::string> PgpOwnLines(const std::vector<std::string>& lines);

// Shows `verdict` on row 25 with the hint that P shows the whole output,
// whatever the window is; the cursor and the window stay.
void ShowVerdictRow(Console& console, const std::string& verdict);
// Row 25 blank again.
void ClearVerdictRow(Console& console);

}  // namespace tolma
