#include "base/run_time_error.h"

#include <cerrno>

namespace tolma {

namespace {

[[noreturn]] __attribute__((noinline)) void ThrowAt(int number, void* address) {
    auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    throw RunTimeError(number, value);
}

}  // namespace

__attribute__((noinline)) void ThrowRunTimeError(int number) {
    ThrowAt(number, __builtin_return_address(0));
}

int DosErrorNumber(int systemError, IoDirection direction) {
    bool write = direction == IoDirection::Write;
    switch (systemError) {
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
        // A link where the program's own file must be, or a name taken
        // by something the program will not write through.
        case ELOOP:
        case EEXIST:
            return 5;
        case EBADF:
            return 6;
        case EXDEV:
            return 17;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return 101;
#ifdef EROFS
        case EROFS:
            return 150;
#endif
        default:
            return write ? 101 : 100;
    }
}

__attribute__((noinline)) void ThrowIoError(int systemError, IoDirection direction) {
    ThrowAt(DosErrorNumber(systemError, direction), __builtin_return_address(0));
}

}  // namespace tolma
