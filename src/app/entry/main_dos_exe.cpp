// TOLMA.EXE: the DOS edition on DOS. The parameters come from the command
// tail in the PSP (80h: its length, 81h: its text), split where DOS splits
// a parameter vector, at codes 0-32; the run is every other build's. Built
// by the DOS build only (clang -m16: the PSP is read through GS).
#include <cstdint>
#include <cstdio>

#include "app/entry/entry.h"

// The program's PSP segment, kept by the start-up.
extern "C" std::uint16_t dos_psp_segment;

namespace {

constexpr std::uint16_t kTailLength = 0x80;
constexpr std::uint16_t kTailText = 0x81;
constexpr int kLongestTail = 127;
// A tail of at most 127 characters holds at most 64 words.
constexpr int kMostParameters = 64;

char tailWords[kLongestTail + 1];
char* parameters[kMostParameters + 2];
// DOS keeps the program's path in its environment (platform::ExecutablePath),
// so the first parameter only stands in for it.
char programName[] = "TOLMA";

char PspByte(std::uint16_t offset) {
    asm volatile("movw %0, %%gs" : : "r"(dos_psp_segment));
    return *reinterpret_cast<const volatile char __seg_gs*>(static_cast<std::uintptr_t>(offset));
}

// The tail's words into tailWords, each ended by a zero, from parameters[1] on.
int SplitTail() {
    const int length = static_cast<std::uint8_t>(PspByte(kTailLength));
    int count = 0;
    int at = 0;
    bool inWord = false;
    for (int i = 0; i < length && i < kLongestTail; ++i) {
        const char c = PspByte(static_cast<std::uint16_t>(kTailText + i));
        if (c == '\r') break;
        if (static_cast<std::uint8_t>(c) <= 32) {
            if (inWord) tailWords[at++] = '\0';
            inWord = false;
            continue;
        }
        if (!inWord) {
            if (count == kMostParameters) break;
            parameters[1 + count++] = tailWords + at;
            inWord = true;
        }
        tailWords[at++] = c;
    }
    tailWords[at < kLongestTail ? at : kLongestTail] = '\0';
    return count;
}

// The UU progress figures and the random tagline pick compute in floating
// point, which this build leaves to the x87. On a PC without one the first
// such step would stop the machine, so the program says so at the start.
// The no-wait forms probe safely where no coprocessor answers: the status
// word then keeps the bits written before.
bool HasCoprocessor() {
    volatile std::uint16_t status = 0x5A5A;
    asm volatile("fninit\n\tfnstsw %0" : "=m"(status) : : "memory");
    return (status & 0xFF) == 0;
}

}  // namespace

extern "C" int main() {
    if (!HasCoprocessor()) {
        std::fputs("TOLMA needs a math coprocessor: a 386 with a 387, or a 486DX or later.\n",
                   stdout);
        return 1;
    }
    parameters[0] = programName;
    const int count = SplitTail();
    parameters[count + 1] = nullptr;
    return tolma::RunFromCommandLine(tolma::Edition::Dos, count + 1, parameters);
}
