#include "platform/dos/dos_calls.h"

#include <cerrno>

#include "platform/dos/dos_errno.h"
#include "platform/dos/interrupt_hooks.h"

namespace tolma::platform::dos {

namespace {

// DOS's "fail on int 24h" and the range of its own critical conditions.
constexpr int kFailedOnCriticalError = 83;
constexpr int kFirstCriticalDosError = 19;
constexpr int kLastCriticalDosError = 31;
constexpr int kFirstCriticalRunTimeError = 150;

}  // namespace

int Dos21(Registers& r) {
    ForgetCriticalError();
    bool carry;
    // BP is kept by every call the layer makes but EXEC, which saves it itself.
    asm volatile(
        "pushl %%ebp\n\t"
        "int $0x21\n\t"
        "popl %%ebp"
        : "=@ccc"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
        :
        : "memory");
    if (!carry) return 0;
    int critical = TakeCriticalError();
    if (critical >= 0) return kFirstCriticalRunTimeError + critical;
    int error = r.ax;
    if (error >= kFirstCriticalDosError && error <= kLastCriticalDosError)
        return kFirstCriticalRunTimeError + error - kFirstCriticalDosError;
    // A Fail answered by another handler than ours (a child's left over)
    // is still a critical error: general failure.
    if (error == kFailedOnCriticalError) return kFirstCriticalRunTimeError + 12;
    return error;
}

bool Failed(int dosError) {
    errno = ErrnoFromDos(dosError);
    return false;
}

std::uint16_t DataSegment() {
    std::uint16_t segment;
    asm("movw %%ss, %0" : "=r"(segment));
    return segment;
}

DosName::DosName(std::string_view name) {
    valid_ = Append(name);
}

DosName::DosName(std::string_view directory, std::string_view name) {
    valid_ = Append(directory) && Append(name);
}

bool DosName::Append(std::string_view part) {
    if (part.size() > kLongest - length_) return false;
    for (char c : part) {
        if (c == '\0') return false;
        chars_[length_++] = c;
    }
    chars_[length_] = '\0';
    return true;
}

}  // namespace tolma::platform::dos
