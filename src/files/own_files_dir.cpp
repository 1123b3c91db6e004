#include "files/own_files_dir.h"

#include <cstdlib>
#include <string_view>

#include "files/file_ops.h"
#include "files/install_layout.h"
#include "platform/host.h"

namespace tolma {

namespace {

std::string WithSeparator(std::string directory, char separator) {
    if (!directory.empty() && directory.back() != separator) directory += separator;
    return directory;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool IsAbsolute(std::string_view path, char separator) {
    // "C:\..." on Win32, "/..." on POSIX.
    if (separator == '\\' && path.size() >= 3 && path[1] == ':') return path[2] == separator;
    return !path.empty() && path[0] == separator;
}

}  // namespace

OwnFilesPlace ChooseOwnFilesPlace(const OwnFilesFacts& facts) {
    const char sep = facts.separator;
    if (!facts.tolmaHome.empty()) return {WithSeparator(facts.tolmaHome, sep), false};
    if (facts.programDirIsUsers && !facts.installedTree) return {facts.programDir, true};
    // A relative $XDG_CONFIG_HOME is no base directory at all; it is ignored.
    if (IsAbsolute(facts.xdgConfigHome, sep))
        return {WithSeparator(facts.xdgConfigHome, sep) + "tolma" + sep, false};
    if (!facts.home.empty())
        return {WithSeparator(facts.home, sep) + ".config" + sep + "tolma" + sep, false};
    // No home to put them in: the program's directory, as before.
    return {facts.programDir, true};
}

OwnFilesFacts OwnFilesFactsOfThisCopy() {
    OwnFilesFacts facts;
    facts.separator = platform::PathSeparator();
    facts.programDir = ProgramDir().str();
    facts.programDirIsUsers = platform::UserOwnsAndMayWrite(facts.programDir);
    // An installed tree tells itself apart even where the user owns every
    // directory of it (root running a copy under /usr or an unpacked package).
    facts.installedTree = !facts.programDir.empty() &&
                          platform::IsDirectory(facts.programDir + std::string(kPrivateDirFromBin));
    facts.tolmaHome = Environment("TOLMA_HOME");
    facts.xdgConfigHome = Environment("XDG_CONFIG_HOME");
    facts.home = Environment("HOME");
    if (facts.home.empty()) facts.home = platform::UserHomeFromSystem().str();
    return facts;
}

OwnFilesPlace OwnFilesPlaceOfThisCopy() {
    return ChooseOwnFilesPlace(OwnFilesFactsOfThisCopy());
}

bool MakeOwnFilesDir(const OwnFilesPlace& place) {
    if (place.besideProgram || place.directory.empty()) return true;
    const char sep = platform::PathSeparator();
    // Every prefix that ends in a separator names one directory on the way.
    for (std::size_t end = place.directory.find(sep, 1); end != std::string::npos;
         end = place.directory.find(sep, end + 1)) {
        const std::string step = place.directory.substr(0, end);
        if (!platform::IsDirectory(step)) platform::MakePrivateDirectory(step);
    }
    return platform::IsDirectory(place.directory);
}

}  // namespace tolma
