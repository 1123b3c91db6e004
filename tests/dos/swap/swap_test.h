// The swap test's two halves: the checks in code segment 0, the children
// and the helpers they call across segments in code segment 1.
#pragma once

#include <cstdint>

namespace swap_test {

// A pattern that differs at every word of a 64 KB segment and from one
// segment to the next, so a block put back one paragraph off shows.
std::uint16_t PatternWord(unsigned segmentIndex, unsigned offset);
void FillBytes(std::uint8_t* bytes, unsigned count, unsigned seed);
bool BytesIntact(const std::uint8_t* bytes, unsigned count, unsigned seed);

int Mix(int a, int b);
int Twice(int value);

struct ChildRun {
    long long status;  // the child's status, or minus the DOS error
    bool swapped;
};
// Runs the program through the DOS layer's RunChild.
ChildRun RunTail(const char* program);
ChildRun RunBare(const char* program);

}  // namespace swap_test
