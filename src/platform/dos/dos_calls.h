// The DOS services the layer is built on: int 21h with its registers, and
// the names DOS and the BIOS take as NUL-terminated texts in DGROUP. Every
// int 21h call of the layer goes through Dos21, so a critical error (int
// 24h, answered Fail) turns into its error number in one place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tolma::platform::dos {

struct Registers {
    std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0;
};

// Calls int 21h with DS = ES = DGROUP. Answers 0, or the DOS error number
// when DOS set the carry flag: a critical error on the way (int 24h said
// Fail) gives its run-time number, 150 + the critical error code, instead
// of DOS's 83; DOS's own 19-31 (the same conditions) give 150-162 too.
int Dos21(Registers& registers);

// Sets errno for a DOS error number (ErrnoFromDos) and answers false, so a
// failing call can end in `return Failed(error);`.
bool Failed(int dosError);

// The DGROUP segment (SS = DS = ES).
std::uint16_t DataSegment();

// An ASCIIZ name for DOS. A name that holds a NUL, or is longer than DOS
// takes (127 characters, its buffer at PSP:80h's size), is not made:
// valid() is false and the call answers DOS's error 3 (path not found).
class DosName {
  public:
    static constexpr std::size_t kLongest = 127;
    explicit DosName(std::string_view name);
    DosName(std::string_view directory, std::string_view name);
    DosName(const DosName&) = delete;
    DosName& operator=(const DosName&) = delete;

    bool valid() const { return valid_; }
    const char* c_str() const { return chars_; }
    std::uint16_t offset() const {
        return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(chars_));
    }

  private:
    bool Append(std::string_view part);
    char chars_[kLongest + 1] = {};
    std::size_t length_ = 0;
    bool valid_ = true;
};

// The offset of a DGROUP object, for a register.
inline std::uint16_t OffsetOf(const void* object) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(object));
}

}  // namespace tolma::platform::dos
