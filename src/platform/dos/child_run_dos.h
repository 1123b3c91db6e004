// Running a child with DOS's EXEC (int 21h AX=4B00h). A child gets one
// command tail of at most 126 characters and a program path of at most 79;
// what would pass either is refused, never cut, since a cut name or tail
// would make the child act on another file. The tail is the arguments
// joined by one blank; an argument that holds a blank (a user name) goes
// between double quotes, as the C run time of a DOS program reads them
// back into one argument. An argument no tail can carry whole is refused:
// one holding a double quote, a NUL, CR or LF, or one that needs quotes
// and ends in a backslash (read back as a quote).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/backend.h"

namespace tolma::platform::dos {

inline constexpr std::size_t kLongestTail = 126;
inline constexpr std::size_t kLongestProgramPath = 79;

struct CommandTail {
    std::uint8_t length = 0;
    char chars[kLongestTail + 1] = {};  // ends with CR after `length` characters
};

// Builds the tail; answers false when it is refused.
bool BuildCommandTail(std::span<const std::string> args, CommandTail& tail);

// Runs the program and waits for it. Not started: a path that is too long
// (DOS error 3, as DOS answers a path it cannot take) or names no .COM or
// .EXE (11, invalid format: DOS would run any other file as code), a
// refused tail (5, as the other hosts refuse a command line), or DOS's own
// error. The status is DOS's (int 21h AH=4Dh): the exit code, and the kind
// of end in the high byte (1 for a Ctrl-Break).
//
// While the child runs, the program is swapped out to XMS and only its PSP
// and resident part stay in conventional memory (tools/dos/runtime/
// swap.asm); with no XMS to be had it stays in memory as it is, since what
// it holds (message text) never goes to a disk file. A child that leaves
// part of itself resident above the resident part takes the program's
// place: it cannot come back and ends with exit status 250.
ChildResult RunChild(std::string_view path, std::span<const std::string> args);

// Whether the program was swapped out for the last child it tried to run
// (also when DOS then could not start it).
bool LastChildSwapped();

}  // namespace tolma::platform::dos
