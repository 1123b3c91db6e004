// The PGP program's name on POSIX hosts, where programs have no extension.
#include "console/platform.h"

namespace tolma::platform {

const char* PgpProgramName() {
    return "pgp";
}

}  // namespace tolma::platform
