// The few C library functions the core calls, for the DOS build, which has
// no C library: standard output is DOS handle 1, the environment is the
// block named in the PSP, and snprintf knows the conversions the core uses
// (%d, %u, %s, %c and %%, with a zero flag and a width).
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos/interrupt_hooks.h"

extern "C" std::uint16_t dos_psp_segment;

namespace {

// An exit code of its own, beside the assertion's 252.
constexpr int kAbortExitCode = 251;
constexpr std::uint16_t kEnvironmentWord = 0x2C;
constexpr std::uint16_t kLongestEnvironment = 0x8000;

char FarByte(std::uint16_t segment, std::uint16_t offset) {
    asm volatile("movw %0, %%gs" : : "r"(segment));
    return *reinterpret_cast<const volatile char __seg_gs*>(static_cast<std::uintptr_t>(offset));
}

std::uint16_t EnvironmentSegment() {
    return static_cast<std::uint16_t>(
        static_cast<std::uint8_t>(FarByte(dos_psp_segment, kEnvironmentWord)) |
        static_cast<std::uint8_t>(FarByte(dos_psp_segment, kEnvironmentWord + 1)) << 8);
}

// Appends to a bounded output, counting what would have been written.
struct Output {
    char* buffer;
    std::size_t size;
    std::size_t length = 0;
    void Put(char c) {
        if (length + 1 < size) buffer[length] = c;
        ++length;
    }
};

void PutNumber(Output& out, unsigned long value, bool negative, unsigned width, bool zeros) {
    char digits[12];
    unsigned count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    unsigned shown = count + (negative ? 1 : 0);
    if (negative && zeros) out.Put('-');
    for (; shown < width; ++shown) out.Put(zeros ? '0' : ' ');
    if (negative && !zeros) out.Put('-');
    while (count > 0) out.Put(digits[--count]);
}

int Format(char* buffer, std::size_t size, const char* format, va_list arguments) {
    Output out{buffer, size};
    for (const char* at = format; *at != '\0'; ++at) {
        if (*at != '%') {
            out.Put(*at);
            continue;
        }
        ++at;
        const bool zeros = *at == '0';
        unsigned width = 0;
        for (; *at >= '0' && *at <= '9'; ++at)
            width = width * 10 + static_cast<unsigned>(*at - '0');
        if (*at == 'l') ++at;
        switch (*at) {
            case 'd': {
                const long value = va_arg(arguments, long);
                PutNumber(out,
                          value < 0 ? 0ul - static_cast<unsigned long>(value)
                                    : static_cast<unsigned long>(value),
                          value < 0, width, zeros);
                break;
            }
            case 'u':
                PutNumber(out, va_arg(arguments, unsigned long), false, width, zeros);
                break;
            case 's':
                for (const char* s = va_arg(arguments, const char*); *s != '\0'; ++s) out.Put(*s);
                break;
            case 'c':
                out.Put(static_cast<char>(va_arg(arguments, int)));
                break;
            case '\0':
                --at;
                break;
            default:
                out.Put(*at);
        }
    }
    if (size > 0) buffer[out.length < size ? out.length : size - 1] = '\0';
    return static_cast<int>(out.length);
}

void WriteHandle(std::uint16_t handle, const char* text, std::size_t length) {
    std::uint16_t ax = 0x4000;
    asm volatile("int $0x21"
                 : "+a"(ax)
                 : "b"(handle), "c"(static_cast<std::uint16_t>(length)), "d"(text)
                 : "cc", "memory");
}

// Standard output's stand-in: the address is all that is compared.
char standardOutput;
char standardError;

}  // namespace

extern "C" {

FILE* stdout = reinterpret_cast<FILE*>(&standardOutput);
FILE* stderr = reinterpret_cast<FILE*>(&standardError);

int snprintf(char* buffer, std::size_t size, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int length = Format(buffer, size, format, arguments);
    va_end(arguments);
    return length;
}

// Standard output goes through DOS handle 1 (so it can be redirected),
// standard error through handle 2. DOS wants CR LF at line ends.
int fputs(const char* text, FILE* stream) {
    const std::uint16_t handle = stream == stdout ? 1 : 2;
    const char* start = text;
    for (const char* at = text; *at != '\0'; ++at) {
        if (*at != '\n') continue;
        WriteHandle(handle, start, static_cast<std::size_t>(at - start));
        WriteHandle(handle, "\r\n", 2);
        start = at + 1;
    }
    WriteHandle(handle, start, std::strlen(start));
    return 0;
}

// The value of NAME in the environment block, kept in a buffer of its own
// (the block is outside DGROUP); the next call reuses the buffer.
char* getenv(const char* name) {
    static char value[256];
    const std::uint16_t environment = EnvironmentSegment();
    if (environment == 0) return nullptr;
    const std::size_t nameLength = std::strlen(name);
    std::uint16_t at = 0;
    while (at < kLongestEnvironment && FarByte(environment, at) != '\0') {
        std::size_t matched = 0;
        while (matched < nameLength &&
               FarByte(environment, static_cast<std::uint16_t>(at + matched)) == name[matched])
            ++matched;
        std::uint16_t end = static_cast<std::uint16_t>(at + matched);
        const bool found = matched == nameLength && FarByte(environment, end) == '=';
        if (found) {
            std::size_t length = 0;
            for (++end; FarByte(environment, end) != '\0' && length + 1 < sizeof value; ++end)
                value[length++] = FarByte(environment, end);
            value[length] = '\0';
            return value;
        }
        while (at < kLongestEnvironment && FarByte(environment, at) != '\0') ++at;
        ++at;
    }
    return nullptr;
}

void abort() {
    tolma::platform::dos::ExitNow(kAbortExitCode);
}

// Nothing is destroyed at exit: the run ends by int 21h AH=4Ch, and what
// must be undone was undone by the one ending path.
int __cxa_atexit(void (*)(void*), void*, void*) {
    return 0;
}

void* __dso_handle = nullptr;

}  // extern "C"
