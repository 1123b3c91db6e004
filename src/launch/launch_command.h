// Configured programs (editor, after-edit utility, spell checker, viewer)
// are started without a shell: a program path and an argument list built
// from the configured argument text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace tolma {

// Splits an argument text at blanks (codes 0 to 32); there is no quoting, so
// nothing in the text can join or hide arguments.
std::vector<std::string> SplitAtBlanks(std::string_view text);

// The argument list of a configured command. An argument text that is just
// the message file name (a command without "@F", or a bare "@F") passes the
// name as one argument, so a name holding a blank stays whole; any other
// text is split at blanks.
std::vector<std::string> LaunchArguments(std::string_view argumentText,
                                         std::string_view messageFileName);

// True when the configured program can be found: a path as it is, a bare
// name in the search path where the host looks there (platform::FindProgram).
bool ProgramFound(std::string_view program);

// Runs a configured program, found as ProgramFound finds it, and waits for
// it. The program and argument texts are in the host's form already (the
// launch texts are derived so), and pass as they are. The exit status is not looked at; a program
// that cannot be started is passed over without a word. Answers whether it started.
bool RunLaunchCommand(Console& console, std::string_view program, std::string_view argumentText,
                      std::string_view messageFileName);

}  // namespace tolma
