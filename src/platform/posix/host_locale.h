// What the user's locale says about the terminal's character set.
#pragma once

namespace tolma {

// True when the locale the user set (LC_ALL, LC_CTYPE, LANG) uses UTF-8, so
// the terminal reads the program's output as UTF-8. Reads the locale without
// making it the program's own.
bool HostIsUtf8();

}  // namespace tolma
