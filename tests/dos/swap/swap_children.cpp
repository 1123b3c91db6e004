// Code segment 1 of the swap test: the children run through the DOS layer
// (which sits in segment 2 and far-calls the resident part in segment 0),
// and the helpers segment 0 calls after they came back.
#include <string>

#include "platform/dos/child_run_dos.h"
#include "swap/swap_test.h"

namespace swap_test {

namespace dos = tolma::platform::dos;

std::uint16_t PatternWord(unsigned segmentIndex, unsigned offset) {
    return static_cast<std::uint16_t>((segmentIndex * 0x3001u + offset * 7u) ^ 0xA55Au);
}

void FillBytes(std::uint8_t* bytes, unsigned count, unsigned seed) {
    for (unsigned i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(i * 13u + seed);
}

bool BytesIntact(const std::uint8_t* bytes, unsigned count, unsigned seed) {
    for (unsigned i = 0; i < count; ++i)
        if (bytes[i] != static_cast<std::uint8_t>(i * 13u + seed)) return false;
    return true;
}

int Mix(int a, int b) {
    return a * 1000 + b;
}

int Twice(int value) {
    return value * 2;
}

namespace {

ChildRun Run(const char* program, std::span<const std::string> args) {
    tolma::ChildResult result = dos::RunChild(program, args);
    long long status = result.started ? result.status : -static_cast<long long>(result.startError);
    return {status, dos::LastChildSwapped()};
}

}  // namespace

ChildRun RunTail(const char* program) {
    const std::string args[] = {"-sta", "TOLMA.TMP", "-u", "JOHN DOE", "-o", "C:\\MSG.TXT"};
    return Run(program, args);
}

ChildRun RunBare(const char* program) {
    return Run(program, {});
}

}  // namespace swap_test
