// The record's file and directory names as the host finds them. TOLMA.CFG
// holds code page 437; a name leaves for the host in the host's form, so a
// configured "Grüße.sig" is found on a UTF-8 host.
#pragma once

#include <string_view>

#include "console/console.h"

namespace tolma {

// True when the configured file can be opened for reading.
bool ConfiguredFileFound(const Console& console, std::string_view name);
// True when the configured directory exists.
bool ConfiguredDirFound(const Console& console, std::string_view path);

}  // namespace tolma
