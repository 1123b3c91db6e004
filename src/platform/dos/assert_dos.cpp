// A failed assertion in the DOS build, which has no C library: the check
// and its place go to standard error and the program ends with exit code
// 252 (next to the link's 253-255 for a pure virtual call, a shadow stack
// overflow and a call through a null pointer).
#include <cstddef>
#include <cstdint>

#include "platform/dos/interrupt_hooks.h"

namespace {

constexpr int kAssertionExitCode = 252;

void Say(const char* text) {
    std::size_t length = 0;
    while (text[length] != '\0') ++length;
    std::uint16_t ax = 0x4000;
    asm volatile("int $0x21"
                 : "+a"(ax)
                 : "b"(static_cast<std::uint16_t>(2)), "c"(static_cast<std::uint16_t>(length)),
                   "d"(text)
                 : "cc", "memory");
}

void SayNumber(unsigned number) {
    char digits[12];
    char* at = digits + sizeof digits - 1;
    *at = '\0';
    do {
        *--at = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number != 0);
    Say(at);
}

}  // namespace

extern "C" [[noreturn]] void __assert_fail(const char* check, const char* file, unsigned line,
                                           const char* function) {
    Say("Assertion failed: ");
    Say(check);
    Say(", ");
    Say(file);
    Say(":");
    SayNumber(line);
    Say(" (");
    Say(function);
    Say(")\r\n");
    tolma::platform::dos::ExitNow(kAssertionExitCode);
}
