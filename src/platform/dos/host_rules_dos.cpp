// DOS host rules: the DOS command line, the 79-character path, programs
// started from the path they are configured with.
#include <string_view>

#include "platform/dos/child_run_dos.h"
#include "platform/host.h"

namespace tolma::platform {

std::size_t LongestPath() {
    return dos::kLongestProgramPath;
}

bool SlashSwitchOnlyInDosForms() {
    return false;
}

PathText FindProgram(std::string_view program) {
    return CanOpenForReading(program) ? program : std::string_view();
}

const char* PgpProgramName() {
    return "PGP.EXE";
}

}  // namespace tolma::platform
