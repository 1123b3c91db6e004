// The line on the first-run and Setup screens that says which file the
// settings are written to.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "state/run_state.h"

namespace tolma {

// Screen cells (code page 437, one byte a cell) fitted into `room` cells: a
// longer text keeps its end behind the mark "...", since the last parts of
// a path are the ones that tell two files apart.
std::string FittedFromTheEnd(std::string_view cells, std::size_t room);
// Writes "Config File: " and the full path of the configuration file at the
// cursor, in at most `room` cells; a longer path is cut on the screen only.
void WriteConfigFileLine(RunState& state, std::size_t room);

}  // namespace tolma
