/*
 * Reads a shell command's output to its end, then pclose waits for its status.
 */
#include "e2e/capture.h"

#include <sys/wait.h>

#include <cstdio>

namespace tolma::e2e {

std::string Capture(const std::string& command, int* status) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    // Leaves *status untouched, so callers start it at -1.
    if (!pipe) return "";
    std::string out;
    char block[4096];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, pipe)) > 0) out.append(block, got);
    int rc = ::pclose(pipe);
    if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

}  // namespace tolma::e2e
