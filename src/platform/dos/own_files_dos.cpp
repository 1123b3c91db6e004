// DOS facts for the place of the program's own files: the program's
// directory keeps them, as it always has; DOS has no users.
#include <string_view>

#include "platform/dos/dos_calls.h"
#include "platform/host.h"

namespace tolma::platform {

bool UserOwnsAndMayWrite(std::string_view) {
    return true;
}

PathText UserHomeFromSystem() {
    return PathText();
}

bool MakePrivateDirectory(std::string_view name) {
    dos::DosName dosName(name);
    if (!dosName.valid()) return dos::Failed(3);
    dos::Registers r;
    r.ax = 0x3900;
    r.dx = dosName.offset();
    if (int error = dos::Dos21(r)) return dos::Failed(error);
    return true;
}

}  // namespace tolma::platform
