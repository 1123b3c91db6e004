#include "app/command_line.h"

#include "files/file_ops.h"
#include "platform/host.h"

namespace tolma {

namespace {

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

bool NamesSomething(const std::string& parameter) {
    return NameReachesSomething(parameter);
}

}  // namespace

ParameterKind ClassifyParameter(std::string_view parameter, SwitchRule rule) {
    if (parameter.empty()) return ParameterKind::MessageName;
    bool isSwitch = parameter[0] == '-' || parameter[0] == '/';
    if (rule.slashOnlyInDosForms) {
        if (rule.namesSomething) isSwitch = false;
        if (parameter[0] == '/' && !IsDosSlashForm(parameter)) isSwitch = false;
    }
    if (!isSwitch) return ParameterKind::MessageName;
    if (parameter.size() >= 2 && UpCase(parameter[1]) == 'C') return ParameterKind::ConfigSwitch;
    return ParameterKind::Switch;
}

std::optional<std::string> TakeParameters(RunState& state,
                                          const std::vector<std::string>& parameters) {
    const bool dosForms = platform::SlashSwitchOnlyInDosForms();
    for (const std::string& parameter : parameters) {
        SwitchRule rule{dosForms, dosForms && NamesSomething(parameter)};
        switch (ClassifyParameter(parameter, rule)) {
            case ParameterKind::MessageName:
                if (parameter.size() > platform::LongestPath()) return parameter;
                state.MessageFileName = FileNameCase(parameter);
                break;
            case ParameterKind::ConfigSwitch:
                if (parameter.size() - 2 > platform::LongestPath()) return parameter.substr(2);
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
