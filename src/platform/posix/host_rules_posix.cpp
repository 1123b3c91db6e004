// POSIX host rules for paths, switches and finding configured programs.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/host.h"
#include "platform/program_search.h"

namespace tolma::platform {

namespace {

// The search path: PATH, or the system's default where it is not set (what
// a shell falls back to).
std::string SearchPath() {
    if (const char* path = std::getenv("PATH")) return path;
    std::string fallback(::confstr(_CS_PATH, nullptr, 0), '\0');
    if (!fallback.empty()) ::confstr(_CS_PATH, fallback.data(), fallback.size());
    if (!fallback.empty() && fallback.back() == '\0') fallback.pop_back();
    return fallback;
}

bool IsExecutableFile(const std::string& name) {
    struct stat info {};
    return ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(name.c_str(), X_OK) == 0;
}

}  // namespace

std::size_t LongestPath() {
    return PATH_MAX - 1;
}

std::size_t LongestName() {
    return NAME_MAX;
}

bool SlashSwitchOnlyInDosForms() {
    return true;
}

bool DashHAsksForHelp() {
    return true;
}

bool EmptyDecodeDirectoryIsCurrent() {
    return true;
}

PathText FindProgram(std::string_view program) {
    // A path is taken as configured: it only has to be there.
    if (program.empty() || program.find('/') != std::string_view::npos)
        return CanOpenForReading(program) ? program : std::string_view();
    for (const std::string& candidate : ProgramCandidates(program, SearchPath(), '/', ':'))
        if (IsExecutableFile(candidate)) return candidate;
    // A name found nowhere on the path still names a file in the current
    // directory, as it always did: a configuration that worked keeps working.
    return CanOpenForReading(program) ? program : std::string_view();
}

}  // namespace tolma::platform
