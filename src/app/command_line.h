// Reading the parameters: which one is the message file, which the
// configuration file (/C) and which the switch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/run_state.h"

namespace tolma {

enum class ParameterKind { MessageName, ConfigSwitch, Switch };

// How the host reads a parameter.
struct SwitchRule {
    // '/' begins a switch only in the DOS forms: "/E" "/S" "/D" "/A" "/N"
    // exactly, or "/C" and a name. Where '/' also begins every absolute path.
    bool slashOnlyInDosForms;
    // The parameter names an existing file or directory; such a parameter is
    // never a switch where slashOnlyInDosForms holds.
    bool namesSomething;
};

ParameterKind ClassifyParameter(std::string_view parameter, SwitchRule rule);

// The message file name, the configuration file (/C) and the switch from the
// parameters; a later parameter of a kind replaces an earlier one. A name
// longer than the host allows (LongestNameTaken, or a part of it longer
// than platform::LongestName) is never cut: it is answered, and nothing of
// that parameter is taken.
std::optional<std::string> TakeParameters(RunState& state,
                                          const std::vector<std::string>& parameters);
// The longest whole name taken: the host's longest path, less the room the
// scratch files beside the file need.
std::size_t LongestNameTaken();

}  // namespace tolma
