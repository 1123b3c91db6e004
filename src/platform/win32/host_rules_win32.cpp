// Win32 host rules for paths, switches and configured programs: the DOS
// command line, and programs started from the path they are configured with.
#include <string>

#include "platform/host.h"
#include "platform/win32/windows_api.h"

namespace tolma::platform {

std::size_t LongestPath() {
    return MAX_PATH - 1;
}

bool SlashSwitchOnlyInDosForms() {
    return false;
}

bool EmptyDecodeDirectoryIsCurrent() {
    return false;
}

std::string FindProgram(std::string_view program) {
    std::string given(program);
    return CanOpenForReading(given) ? given : std::string();
}

}  // namespace tolma::platform
