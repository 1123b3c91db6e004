/*
 * Makes pipes with flags and finds the running program's own file, by a direct system call or by a
 * portable substitute chosen at compile time. RememberProgramName has to run before the working
 * directory or PATH changes, because a relative name is resolved against them just once.
 * RunningProgramPath falls back to that stored result when the link in /proc gives nothing.
 */
#include "platform/posix/portable_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host.h"

namespace tolma::platform {

namespace {

// The program's name as resolved at start-up; written once by the entry
// before anything reads it. A function's static, so that it is built before
// any first use, whatever the order of start-up.
std::string& RememberedProgram() {
    static std::string name;
    return name;
}

// The last part of argv[0], as the program was started; written once by the
// entry like the name above.
std::string& StartedBaseName() {
    static std::string name;
    return name;
}

#if !defined(TOLMA_HAVE_PIPE2)
bool SetFlags(int fd, int flags) {
    // The present flags are read first and the new one is added, so the others survive.
    // Close-on-exec belongs to the descriptor and non-blocking to the open file, hence two
    // different pairs of calls.
    if ((flags & O_CLOEXEC) && ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC) != 0)
        return false;
    if ((flags & O_NONBLOCK) && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0)
        return false;
    return true;
}
#endif

std::string RealPath(const std::string& name) {
    char resolved[PATH_MAX];
    if (!::realpath(name.c_str(), resolved)) return std::string();
    return resolved;
}

bool IsExecutableFile(const std::string& name) {
    struct stat st {};
    return ::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(name.c_str(), X_OK) == 0;
}

}  // namespace

int MakePipe(int ends[2], int flags) {
#if defined(TOLMA_HAVE_PIPE2)
    return ::pipe2(ends, flags);
#else
    if (::pipe(ends) != 0) return -1;
    if (SetFlags(ends[0], flags) && SetFlags(ends[1], flags)) return 0;
    // Closing the ends may overwrite errno, so the cause of the failure is kept across both calls.
    int error = errno;
    ::close(ends[0]);
    ::close(ends[1]);
    errno = error;
    return -1;
#endif
}

std::string ResolveProgramName(const std::string& argv0, const std::string& searchPath) {
    if (argv0.empty()) return std::string();
    if (argv0.find('/') != std::string::npos) return IsExecutableFile(argv0) ? RealPath(argv0) : "";
    std::size_t start = 0;
    for (;;) {
        std::size_t end = searchPath.find(':', start);
        // For the last entry end is npos, and npos - start still reaches the end of the string. An
        // empty search path counts as one empty entry, so "pgp" is then tried as "./pgp".
        std::string directory = searchPath.substr(start, end - start);
        std::string candidate = (directory.empty() ? "." : directory) + "/" + argv0;
        if (IsExecutableFile(candidate)) return RealPath(candidate);
        if (end == std::string::npos) return std::string();
        start = end + 1;
    }
}

void RememberProgramName(const char* argv0) {
    const char* path = std::getenv("PATH");
    RememberedProgram() = argv0 ? ResolveProgramName(argv0, path ? path : "") : std::string();
    std::string base = argv0 ? argv0 : "";
    // With no slash nothing is erased; "/usr/bin/tolma" becomes "tolma".
    base.erase(0, base.rfind('/') == std::string::npos ? 0 : base.rfind('/') + 1);
    for (char& c : base)
        if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
    StartedBaseName() = base;
}

PathText StartedName() {
    return StartedBaseName();
}

std::string RunningProgramPath() {
#if !defined(TOLMA_PORTABLE_FALLBACKS)
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned count.
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
#endif
    return RememberedProgram();
}

}  // namespace tolma::platform
