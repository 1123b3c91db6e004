// Win32 facts for the place of the program's own files: a program's folder
// keeps its files, as it always has.
#include <string_view>

#include "platform/call_name.h"
#include "platform/host.h"
#include "platform/win32/windows_api.h"

namespace tolma::platform {

bool UserOwnsAndMayWrite(std::string_view) {
    return true;
}

PathText UserHomeFromSystem() {
    return PathText();
}

bool MakePrivateDirectory(std::string_view name) {
    return CreateDirectoryA(CallName(name).c_str(), nullptr) != 0;
}

}  // namespace tolma::platform
