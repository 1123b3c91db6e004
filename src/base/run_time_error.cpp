#include "base/run_time_error.h"

#include <cerrno>

namespace tolma {

namespace {

[[noreturn]] __attribute__((noinline)) void ThrowAt(int number, void* address,
                                                    std::string_view file) {
    auto value = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
    throw RunTimeError(number, value, file);
}

}  // namespace

__attribute__((noinline)) void ThrowRunTimeError(int number, std::string_view file) {
    ThrowAt(number, __builtin_return_address(0), file);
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

__attribute__((noinline)) void ThrowIoError(int systemError, IoDirection direction,
                                            std::string_view file) {
    ThrowAt(DosErrorNumber(systemError, direction), __builtin_return_address(0), file);
}

}  // namespace tolma
