#include "platform/dos/error_address_dos.h"

#include <cstdint>

// The link's shadow return stack: __mm_sp points past its top entry, which
// holds the caller's return offset, then its CS.
extern "C" std::uint16_t __mm_sp;

namespace tolma::platform::dos {

namespace {

constexpr std::uint16_t kTrampolineOffset = 8;

}  // namespace

std::uint32_t CallerAddress(void* returnAddress) {
    const auto offset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(returnAddress));
    if (offset == kTrampolineOffset) {
        const auto* entry = reinterpret_cast<const std::uint16_t*>(__mm_sp - 4);
        return static_cast<std::uint32_t>(entry[1]) << 16 | entry[0];
    }
    std::uint16_t codeSegment;
    asm("movw %%cs, %0" : "=r"(codeSegment));
    return static_cast<std::uint32_t>(codeSegment) << 16 | offset;
}

}  // namespace tolma::platform::dos
