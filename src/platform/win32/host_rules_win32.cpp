// Win32 host rules for paths, switches and configured programs: the DOS
// command line, and programs started from the path they are configured with.
#include <string_view>

#include "platform/host.h"
#include "platform/win32/windows_api.h"

namespace tolma::platform {

std::size_t LongestPath() {
    return MAX_PATH - 1;
}

// The name part of a path on NTFS and FAT's long names.
std::size_t LongestName() {
    return 255;
}

bool SlashSwitchOnlyInDosForms() {
    return false;
}

bool DashHAsksForHelp() {
    return false;
}

bool EmptyDecodeDirectoryIsCurrent() {
    return false;
}

PathText FindProgram(std::string_view program) {
    return CanOpenForReading(program) ? program : std::string_view();
}

}  // namespace tolma::platform
