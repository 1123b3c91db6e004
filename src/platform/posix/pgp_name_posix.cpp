// The PGP program's name on POSIX hosts, where programs have no extension.
#include "platform/host.h"

namespace tolma::platform {

const char* PgpProgramName() {
    return "pgp";
}

}  // namespace tolma::platform
