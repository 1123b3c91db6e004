#include "console/launch_command.h"

#include "console/platform.h"

namespace tolma {

namespace {

bool IsBlank(char c) {
    // The cast keeps bytes above 127 from comparing as negative, and so as blanks, where char is
    // signed.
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
        // Blanks at the end leave nothing after `start`, so "a  b " gives two words and no empty
        // third.
        if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
}

std::vector<std::string> LaunchArguments(std::string_view argumentText,
                                         std::string_view messageFileName) {
    // Without the empty test, two empty texts would match and pass one empty argument instead of
    // none.
    if (!messageFileName.empty() && argumentText == messageFileName)
        return {std::string(messageFileName)};
    return SplitAtBlanks(argumentText);
}

bool ProgramFound(std::string_view program) {
    return !platform::FindProgram(program).empty();
}

bool RunLaunchCommand(Console& console, std::string_view program, std::string_view argumentText,
                      std::string_view messageFileName) {
    // The configured text is code page 437 and leaves in the host's form;
    // the message file name came from the host and passes as it is.
    const HostText host = console.hostText();
    const std::string hostProgram = HostForm(program, host);
    std::string found = platform::FindProgram(hostProgram);
    // What cannot be found is still tried as configured, so its start fails
    // the way it always did.
    if (found.empty()) found = hostProgram;
    std::vector<std::string> arguments = LaunchArguments(argumentText, messageFileName);
    for (std::string& argument : arguments)
        if (argument != messageFileName) argument = HostForm(argument, host);
    return console.RunProgram(found, arguments).started;
}

}  // namespace tolma
