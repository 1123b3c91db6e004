// A block of memory apart from the program's own data, for a table too
// large for it (the viewer's lines). On DOS the block is memory DOS gives
// outside the one data segment, held only while the table is in use, so
// PGP gets it back at once; elsewhere it comes from the free store.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolma::platform {

class FarBlock {
  public:
    // A block of `bytes` (on DOS at most 64 KB); none to be had is
    // run-time error 8, insufficient memory.
    explicit FarBlock(std::uint32_t bytes);
    ~FarBlock();
    FarBlock(const FarBlock&) = delete;
    FarBlock& operator=(const FarBlock&) = delete;

    void Put(std::uint32_t at, const char* bytes, std::size_t count);
    void Get(std::uint32_t at, char* into, std::size_t count) const;

  private:
    // Where the block is: the free store's address, or on DOS its segment.
    std::uintptr_t block_ = 0;
};

}  // namespace tolma::platform
