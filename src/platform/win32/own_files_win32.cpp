// Win32 facts for the place of the program's own files: a program's folder
// keeps its files, as it always has.
#include <string>

#include "platform/host.h"
#include "platform/win32/windows_api.h"

namespace tolma::platform {

bool UserOwnsAndMayWrite(const std::string&) {
    return true;
}

std::string UserHomeFromSystem() {
    return std::string();
}

bool MakePrivateDirectory(const std::string& name) {
    return CreateDirectoryA(name.c_str(), nullptr) != 0;
}

}  // namespace tolma::platform
