#include "app/command_line.h"

#include "files/file_ops.h"
#include "platform/host.h"

namespace tolma {

namespace {

// Expects the caller to have checked for '/'. "/Cx.cfg" passes at any length, "/e" passes by size,
// but "/etc/msg" fails and stays a path.
bool IsDosSlashForm(std::string_view parameter) {
    if (parameter.size() >= 2 && UpCase(parameter[1]) == 'C') return true;
    if (parameter.size() != 2) return false;
    switch (UpCase(parameter[1])) {
        case 'E':
        case 'S':
        case 'D':
        case 'A':
        case 'N':
            return true;
        default:
            return false;
    }
}

// A '/' parameter holding no further '/' names no path a user means: a
// mistyped switch ("/SX", "/sign", "/Q"), whose first two characters
// decide as they always did, never a file to create in the root directory.
bool IsSlashWord(std::string_view parameter) {
    return parameter.size() >= 2 && parameter.find('/', 1) == std::string_view::npos;
}

bool NamesSomething(const std::string& parameter) {
    return NameReachesSomething(parameter);
}

}  // namespace

ParameterKind ClassifyParameter(std::string_view parameter, SwitchRule rule) {
    if (parameter.empty()) return ParameterKind::MessageName;
    bool isSwitch = parameter[0] == '-' || parameter[0] == '/';
    if (rule.slashOnlyInDosForms) {
        if (rule.namesSomething) isSwitch = false;
        if (parameter[0] == '/' && !IsDosSlashForm(parameter) && !IsSlashWord(parameter))
            isSwitch = false;
    }
    if (!isSwitch) return ParameterKind::MessageName;
    if (parameter.size() >= 2 && UpCase(parameter[1]) == 'C') return ParameterKind::ConfigSwitch;
    return ParameterKind::Switch;
}

namespace {

// The scratch files made beside a file (".tolma-" + its name + "-" + six
// letters) are this much longer than its name; they must fit as well.
constexpr std::size_t kScratchNameGrowth = 14;

// True when the host cannot take the name whole: longer than its longest
// path (less the room of a scratch file beside it), or with one part longer
// than its longest name. Such a name would fail only later, at a rewrite,
// as a write error.
bool TooLongForHost(std::string_view name) {
    if (name.size() > LongestNameTaken()) return true;
    std::size_t part = 0;
    for (char c : name) {
        bool separator = c == '/' || c == platform::PathSeparator();
        part = separator ? 0 : part + 1;
        if (part > platform::LongestName()) return true;
    }
    return false;
}

}  // namespace

std::size_t LongestNameTaken() {
    return platform::LongestPath() - kScratchNameGrowth;
}

std::optional<std::string> TakeParameters(RunState& state,
                                          const std::vector<std::string>& parameters) {
    const bool dosForms = platform::SlashSwitchOnlyInDosForms();
    for (const std::string& parameter : parameters) {
        SwitchRule rule{dosForms, dosForms && NamesSomething(parameter)};
        switch (ClassifyParameter(parameter, rule)) {
            case ParameterKind::MessageName:
                if (TooLongForHost(parameter)) return parameter;
                state.MessageFileName = FileNameCase(parameter);
                break;
            case ParameterKind::ConfigSwitch:
                if (TooLongForHost(std::string_view(parameter).substr(2)))
                    return parameter.substr(2);
                state.ConfigFileName = parameter.substr(2);
                break;
            case ParameterKind::Switch:
                state.Switch = parameter.substr(0, 2);
                break;
        }
    }
    return std::nullopt;
}

}  // namespace tolma
