// The far block where the program's data has room for it: the free store.
// (DOS has its own, platform/dos/far_block_dos.cpp.)
#include <cstring>

#include "platform/far_block.h"

namespace tolma::platform {

namespace {

char* BytesOf(std::uintptr_t block) {
    return reinterpret_cast<char*>(block);
}

}  // namespace

FarBlock::FarBlock(std::uint32_t bytes) : block_(reinterpret_cast<std::uintptr_t>(new char[bytes])) {}

FarBlock::~FarBlock() {
    delete[] BytesOf(block_);
}

void FarBlock::Put(std::uint32_t at, const char* bytes, std::size_t count) {
    std::memcpy(BytesOf(block_) + at, bytes, count);
}

void FarBlock::Get(std::uint32_t at, char* into, std::size_t count) const {
    std::memcpy(into, BytesOf(block_) + at, count);
}

}  // namespace tolma::platform
