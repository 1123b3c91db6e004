// The running program's own path: DOS 3 and later put it after the
// environment block (its strings, an empty one, a word, then the path).
#include <cstdint>

#include "base/run_time_error.h"
#include "platform/dos/error_address_dos.h"
#include "platform/host.h"

// The program's PSP segment, kept by the start-up.
extern "C" std::uint16_t dos_psp_segment;

namespace tolma::platform {

namespace {

constexpr std::uint16_t kEnvironmentWord = 0x2C;
// An environment block is at most 32 KB.
constexpr std::uint16_t kLongestEnvironment = 0x8000;

using FarByte = const volatile char __seg_gs*;

char ByteAt(std::uint16_t segment, std::uint16_t offset) {
    asm volatile("movw %0, %%gs" : : "r"(segment));
    return *reinterpret_cast<FarByte>(static_cast<std::uintptr_t>(offset));
}

std::uint16_t EnvironmentSegment() {
    return static_cast<std::uint16_t>(
        static_cast<std::uint8_t>(ByteAt(dos_psp_segment, kEnvironmentWord)) |
        static_cast<std::uint8_t>(ByteAt(dos_psp_segment, kEnvironmentWord + 1)) << 8);
}

}  // namespace

// The path DOS loaded the program from is kept in its environment. This is
// the first call every entry makes into the platform, so the medium model's
// error address rule is set here, before anything can fail.
void RememberProgramName(const char*) {
    SetErrorAddressRule(dos::CallerAddress);
}

PathText ExecutablePath() {
    const std::uint16_t environment = EnvironmentSegment();
    if (environment == 0) return PathText();
    // Past the strings and the empty one that ends them (the block's first
    // byte when it holds none), then the count of strings that follow (1).
    std::uint16_t at = 0;
    if (ByteAt(environment, 0) != '\0') {
        while (at + 1 < kLongestEnvironment &&
               (ByteAt(environment, at) != '\0' || ByteAt(environment, at + 1) != '\0'))
            ++at;
        ++at;
    }
    at += 3;
    Text<128> path;
    for (char c; at < kLongestEnvironment && (c = ByteAt(environment, at)) != '\0'; ++at)
        if (!path.Append(c)) break;
    return path.view();
}

}  // namespace tolma::platform
