// POSIX facts for the place of the program's own files.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "platform/call_name.h"
#include "platform/host.h"

namespace tolma::platform {

bool UserOwnsAndMayWrite(std::string_view directory) {
    const CallName name(directory.empty() ? std::string_view(".") : directory);
    struct stat st {};
    if (::stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // Root may write nearly anywhere, so ownership is asked as well; the
    // effective ids decide, as they do for every file the program opens.
    return st.st_uid == ::geteuid() && ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0;
}

PathText UserHomeFromSystem() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? PathText(entry->pw_dir) : PathText();
}

bool MakePrivateDirectory(std::string_view name) {
    return ::mkdir(CallName(name).c_str(), 0700) == 0;
}

}  // namespace tolma::platform
