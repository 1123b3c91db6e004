// The PGP program's name and abilities on POSIX hosts, where programs have
// no extension.
#include "platform/host.h"

namespace tolma::platform {

const char* PgpProgramName() {
    return "pgp";
}

// A POSIX command line has no short limit, and the PGP found here is the
// PGP 2.x shim over GnuPG (tools/pgp2/pgp), which hides "+hidden="
// recipients; a real PGP 2.x refuses the option, so nothing leaks.
const PgpHostRules& PgpRules() {
    static constexpr PgpHostRules rules{0, true};
    return rules;
}

}  // namespace tolma::platform
