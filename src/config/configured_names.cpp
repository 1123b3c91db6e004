/*
 * Looks names up through a converted temporary, leaving the caller's text as stored.
 */
#include "config/configured_names.h"

#include "base/host_text.h"
#include "files/file_ops.h"

namespace tolma {

// A file present but unreadable also gives false.
bool ConfiguredFileFound(const Console& console, std::string_view name) {
    return FileExists(HostForm(name, console.hostText()));
}

bool ConfiguredDirFound(const Console& console, std::string_view path) {
    return DirExists(HostForm(path, console.hostText()));
}

}  // namespace tolma
