#include "platform/dos/dos_errno.h"

#include <cerrno>

namespace {

int errorNumber = 0;

}  // namespace

// The C library's errno: one process, one thread, no library.
extern "C" int* __errno_location() {
    return &errorNumber;
}

namespace tolma::platform::dos {

int ErrnoFromDos(int dosError) {
    switch (dosError) {
        case 0:
            return 0;
        case 2:
            return ENOENT;
        case 3:
            return ENOTDIR;
        case 4:
            return EMFILE;
        case 5:
            return EACCES;
        case 6:
            return EBADF;
        case 17:
            return EXDEV;
        case 80:
            // A name that is taken, as create-new reports it on every host.
            return EEXIST;
        default:
            return kCarriedDosError + dosError;
    }
}

}  // namespace tolma::platform::dos
