// The far block on DOS: paragraphs DOS gives (int 21h AH=48h) above the
// program, outside DGROUP, given back (AH=49h) when the table is done. Its
// bytes are reached through GS, loaded for each copy, since other layer
// code points GS elsewhere between calls.
#include <cstdint>

#include "base/run_time_error.h"
#include "platform/dos/dos_calls.h"
#include "platform/far_block.h"

namespace tolma::platform {

namespace {

constexpr int kOutOfMemoryError = 8;
constexpr std::uint32_t kLargestBlock = 0x10000;

using FarBytes = volatile char __seg_gs*;

FarBytes At(std::uint16_t segment, std::uint32_t offset) {
    asm volatile("movw %0, %%gs" : : "r"(segment) : "memory");
    return reinterpret_cast<FarBytes>(static_cast<std::uintptr_t>(offset));
}

}  // namespace

FarBlock::FarBlock(std::uint32_t bytes) {
    if (bytes > kLargestBlock) ThrowRunTimeError(kOutOfMemoryError);
    dos::Registers r;
    r.ax = 0x4800;
    r.bx = static_cast<std::uint16_t>((bytes + 15) / 16);
    if (dos::Dos21(r) != 0) ThrowRunTimeError(kOutOfMemoryError);
    block_ = r.ax;
}

FarBlock::~FarBlock() {
    auto segment = static_cast<std::uint16_t>(block_);
    std::uint16_t ax = 0x4900;
    asm volatile(
        "pushw %%es\n\t"
        "movw %1, %%es\n\t"
        "int $0x21\n\t"
        "popw %%es"
        : "+a"(ax)
        : "r"(segment)
        : "cc", "memory");
}

void FarBlock::Put(std::uint32_t at, const char* bytes, std::size_t count) {
    FarBytes to = At(static_cast<std::uint16_t>(block_), at);
    for (std::size_t i = 0; i < count; ++i) to[i] = bytes[i];
}

void FarBlock::Get(std::uint32_t at, char* into, std::size_t count) const {
    const FarBytes from = At(static_cast<std::uint16_t>(block_), at);
    for (std::size_t i = 0; i < count; ++i) into[i] = from[i];
}

}  // namespace tolma::platform
