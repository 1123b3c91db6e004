// How a Win32 child program receives its argument list. CreateProcess takes
// one command-line string, which the child's C run time splits again; these
// rules build that string so the child gets exactly the list we meant, with
// no shell in between. Kept free of the Win32 API so every host tests them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolma {

// One argument in the form the standard C run-time parser splits back to
// the same text: quoted when empty or holding a blank, tab or quote mark,
// with the backslashes before a quote mark (and before the closing quote)
// doubled.
std::string QuoteArgument(std::string_view argument);

// The whole command line: the program path first (quoted when it holds a
// blank or tab; the parser takes it up to the next quote mark without
// escapes), then each argument.
std::string BuildCommandLine(std::string_view program, const std::vector<std::string>& args);

// True for a .BAT or .CMD file, which Windows hands to the command
// interpreter instead of starting it directly.
bool IsBatchFile(std::string_view program);

// The command line that runs a batch file through the command interpreter
// `interpreter` ("cmd.exe /d /s /c" and the quoted batch line, so the
// interpreter strips exactly the outer quotes), or nothing when the path or
// an argument holds a character the interpreter would act on even inside
// quotes (", %, !, a line end or a 0 byte): a file name must never become a
// command. Every argument is quoted, so &, |, <, >, ^ and parentheses stay
// text.
std::optional<std::string> BuildBatchCommandLine(std::string_view interpreter,
                                                 std::string_view program,
                                                 const std::vector<std::string>& args);

// The 16-bit exit status of a child from its 32-bit exit code: a code that
// fits in a byte is the status itself; a larger one (a program ended by an
// exception or by Ctrl-C) is an abnormal end, high byte 1, and never reads
// as success in its low byte either.
std::uint16_t ChildStatusFromExitCode(std::uint32_t exitCode);

}  // namespace tolma
