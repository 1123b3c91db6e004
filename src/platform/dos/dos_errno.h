// How a DOS error number reaches the core, whose failures are errno values
// mapped to DOS numbers by DosErrorNumber (base/run_time_error). The DOS
// build has no C library: this layer keeps errno (__errno_location).
//
// A DOS error number that an errno name stands for exactly, in both
// directions of that mapping, is given by the name, so the core's tests of
// errno (a missing file, access refused) hold on DOS as elsewhere: 2
// ENOENT, 3 ENOTDIR, 4 EMFILE, 5 EACCES, 6 EBADF, 17 EXDEV. 80 (the name is
// taken) is EEXIST, as create-new says it on every host (and reports it as
// 5, as every host does).
// Every other DOS number, the critical errors' 150-162 included, is carried
// as it is: errno = kCarriedDosError + the number, which no errno name
// uses. The DOS build's DosErrorNumber answers a carried number first
// (CarriedDosError), then maps the names as on every host.
#pragma once

namespace tolma::platform::dos {

inline constexpr int kCarriedDosError = 1000;

// The errno value for a DOS error number (0 for none).
int ErrnoFromDos(int dosError);
// The DOS error number an errno value carries, or 0 when it is a name.
inline int CarriedDosError(int errnoValue) {
    return errnoValue > kCarriedDosError ? errnoValue - kCarriedDosError : 0;
}

}  // namespace tolma::platform::dos
