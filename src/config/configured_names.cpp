/*
 * Each check converts the stored name with the console's host text setting, then looks on disk for
 * the converted name.
 */
#include "config/configured_names.h"

#include "console/host_text.h"
#include "console/utilities.h"

namespace tolma {

bool ConfiguredFileFound(const Console& console, std::string_view name) {
    return FileExists(HostForm(name, console.hostText()));
}

bool ConfiguredDirFound(const Console& console, std::string_view path) {
    return DirExists(HostForm(path, console.hostText()));
}

}  // namespace tolma
