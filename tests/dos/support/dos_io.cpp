/*
 * Wraps int 21h calls for files and exit, and reads the PSP through GS. Create gives the handle
 * that Write, WriteNumber and Close take. WriteNumber turns its value into text and passes it to
 * Write, which measures up to the NUL.
 */
#include "support/dos_io.h"

#include <cstdint>

// The program's PSP segment, kept by the start-up.
extern "C" std::uint16_t dos_psp_segment;

namespace dos_io {

namespace {

int Length(const char* text) {
    int n = 0;
    while (text[n] != 0) ++n;
    return n;
}

}  // namespace

char PspByte(unsigned offset) {
    char byte;
    asm volatile(
        "movw %1, %%gs\n\t"
        "movb %%gs:(%2), %0"
        : "=q"(byte)
        : "r"(dos_psp_segment), "r"(offset)
        : "memory");
    return byte;
}

int Create(const char* name) {
    int handle;
    bool failed;
    asm volatile("int $0x21"
                 : "=a"(handle), "=@ccc"(failed)
                 : "a"(0x3C00), "c"(0), "d"(name)
                 : "memory");
    // Carry marks failure; otherwise the handle is AX alone, so the upper half of the register is
    // masked off.
    return failed ? -1 : (handle & 0xFFFF);
}

void Write(int handle, const char* text) {
    int written;
    asm volatile("int $0x21"
                 : "=a"(written)
                 : "a"(0x4000), "b"(handle), "c"(Length(text)), "d"(text)
                 : "cc", "memory");
}

void WriteNumber(int handle, long long value) {
    char digits[24];
    int at = sizeof digits - 1;
    digits[at] = 0;
    // Negating as unsigned also holds for the lowest long long, whose magnitude has no signed
    // form.
    unsigned long long magnitude = value < 0 ? -static_cast<unsigned long long>(value) : value;
    // Digits fill the buffer backwards from the NUL: -120 stores 0, 2, 1, then the sign. The body
    // runs once even for 0, giving "0".
    do {
        digits[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) digits[--at] = '-';
    Write(handle, digits + at);
}

void Close(int handle) {
    int result;
    asm volatile("int $0x21" : "=a"(result) : "a"(0x3E00), "b"(handle) : "cc", "memory");
}

void Exit(int code) {
    asm volatile("int $0x21" : : "a"(0x4C00 | (code & 0xFF)));
    __builtin_unreachable();
}

}  // namespace dos_io
