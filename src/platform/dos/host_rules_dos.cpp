// DOS host rules: the DOS command line, the 79-character path, programs
// started from the path they are configured with.
#include <string_view>

#include "platform/dos/child_run_dos.h"
#include "platform/host.h"

namespace tolma::platform {

std::size_t LongestPath() {
    return dos::kLongestProgramPath;
}

// An 8.3 name: eight characters, the dot and three.
std::size_t LongestName() {
    return 12;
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

// The edition's own program file (TOLMA.EXE) names the program.
PathText StartedName() {
    return PathText();
}

// PGP's command tail is DOS's: at most 126 characters, with every
// recipient in it.
const PgpHostRules& PgpRules() {
    static constexpr PgpHostRules rules{dos::kLongestTail, false};
    return rules;
}

PathText FindProgram(std::string_view program) {
    return CanOpenForReading(program) ? program : std::string_view();
}

const char* PgpProgramName() {
    return "PGP.EXE";
}

}  // namespace tolma::platform
