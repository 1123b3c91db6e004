/*
 * Starts a configured program without a shell: RunLaunchCommand resolves the program by the same
 * platform lookup that ProgramFound asks, then gives the console that path with the list from
 * LaunchArguments, which falls back on SplitAtBlanks.
 */
#include "launch/launch_command.h"

#include "platform/host.h"

namespace tolma {

namespace {

bool IsBlank(char c) {
    // The cast keeps bytes from 128 up out of the blanks; where char is signed they would be
    // negative and split a word.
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
        // Trailing blanks leave start at the end of the text, where no empty word may be added.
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

bool ProgramFound(std::string_view program) {
    return !platform::FindProgram(program).empty();
}

bool RunLaunchCommand(Console& console, std::string_view program, std::string_view argumentText,
                      std::string_view messageFileName) {
    std::string found = platform::FindProgram(program).str();
    // What cannot be found is still tried as configured, so its start fails
    // the way it always did.
    if (found.empty()) found = std::string(program);
    return console.RunProgram(found, LaunchArguments(argumentText, messageFileName)).started;
}

}  // namespace tolma
