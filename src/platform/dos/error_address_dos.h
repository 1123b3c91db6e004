// The run-time error address in the medium model: the failing code's
// segment and offset.
#pragma once

#include <cstdint>

namespace tolma::platform::dos {

// The rule given to SetErrorAddressRule. A far-called function returns
// through its segment's trampoline (offset 8), so its caller's CS:IP is the
// shadow stack's top entry; a near return address is an offset in the
// current code segment. The rule must be linked into the same code segment
// as base/run_time_error.cpp, so that calling it adds no shadow entry and
// CS is the raising function's segment.
std::uint32_t CallerAddress(void* returnAddress);

}  // namespace tolma::platform::dos
