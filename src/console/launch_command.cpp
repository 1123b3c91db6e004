#include "console/launch_command.h"

namespace tolma {

namespace {

bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

}  // namespace

std::vector<std::string> SplitAtBlanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i])) ++i;
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::vector<std::string> LaunchArguments(std::string_view argumentText,
                                         std::string_view messageFileName) {
    if (!messageFileName.empty() && argumentText == messageFileName)
        return {std::string(messageFileName)};
    return SplitAtBlanks(argumentText);
}

void RunLaunchCommand(Console& console, std::string_view program, std::string_view argumentText,
                      std::string_view messageFileName) {
    console.RunProgram(std::string(program), LaunchArguments(argumentText, messageFileName));
}

}  // namespace tolma
