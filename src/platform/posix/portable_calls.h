// The POSIX calls that are not on every system (pipe2, /proc/self/exe), each
// with a portable path beside it. CMake says which ones the system has
// (TOLMA_HAVE_PIPE2); the build option TOLMA_PORTABLE_FALLBACKS takes the
// portable path everywhere, so it is built and tested on this host too.
#pragma once

#include <string>

namespace tolma::platform {

// A pipe whose two ends carry `flags` (O_CLOEXEC, O_NONBLOCK), as pipe2.
// The portable path sets them just after pipe(): the program starts no
// threads, so no child can be started in between. Answers 0, or -1 with
// errno set.
int MakePipe(int ends[2], int flags);

// The running program's own file as an absolute path; empty when unknown.
// From /proc/self/exe where the system has it, else from the name the
// program was started under (RememberProgramName in console/platform.h,
// resolved at once against the working directory and PATH).
std::string RunningProgramPath();

// The file a program started as `argv0` runs from: a name holding a slash
// is taken from the working directory, a bare name is the first executable
// file of that name in `searchPath` (PATH's form; an empty entry is the
// working directory). Answers an absolute path without links, or "".
std::string ResolveProgramName(const std::string& argv0, const std::string& searchPath);

}  // namespace tolma::platform
