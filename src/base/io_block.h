// How many bytes the file work takes at a time: a read, a copy, a search,
// an output file's buffer. The DOS build's free store is a small arena in
// its one data segment, beside everything else the program holds, so its
// blocks are small; elsewhere large blocks keep a big message fast.
#pragma once

#include <cstddef>

namespace tolma {

#ifdef TOLMA_DOS_BUILD
inline constexpr std::size_t kIoBlockBytes = 512;
#else
inline constexpr std::size_t kIoBlockBytes = std::size_t{1} << 16;
#endif

}  // namespace tolma
