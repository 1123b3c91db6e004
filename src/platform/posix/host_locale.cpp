#include "platform/posix/host_locale.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

namespace tolma {

bool HostIsUtf8() {
    // A locale named in the environment but not installed counts as "C",
    // as it does for every other program.
    locale_t user = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0)) return false;
    const char* codeset = ::nl_langinfo_l(CODESET, user);
    bool utf8 =
        codeset && (::strcasecmp(codeset, "UTF-8") == 0 || ::strcasecmp(codeset, "utf8") == 0);
    ::freelocale(user);
    return utf8;
}

}  // namespace tolma
