// The swap test (code segment 0): the program grows its block by a far area
// of 192 KB, so that with it in memory a child gets well under 450 KB; fills
// the far area, a static buffer and a stack buffer with a pattern; runs
// TAILLOG.EXE (its tail must arrive whole) and FREEMEM.EXE (it reports the
// memory left to it) through the DOS layer's RunChild; then checks that
// every pattern, the shadow return stack, a cross-segment call and a call
// through a function pointer are as they were. SWAP.TXT gets one line each.
// With the parameter TSR it runs TSRCHILD.EXE, which stays resident, and
// must not come back.
#include "swap/swap_test.h"

#include <cstdint>

#include "support/dos_io.h"

extern "C" std::uint16_t dos_psp_segment;
extern "C" std::uint16_t __mm_sp;

namespace {

using namespace swap_test;

constexpr unsigned kFarSegments = 3;  // 64 KB each
constexpr unsigned kStaticBytes = 24576;
constexpr unsigned kStackBytes = 1024;

std::uint8_t staticBuffer[kStaticBytes];
std::uint16_t farStart = 0;
int file = -1;

void Line(const char* name, const char* value) {
    dos_io::Write(file, name);
    dos_io::Write(file, ": ");
    dos_io::Write(file, value);
    dos_io::Write(file, "\r\n");
}

void Line(const char* name, long long value) {
    dos_io::Write(file, name);
    dos_io::Write(file, ": ");
    dos_io::WriteNumber(file, value);
    dos_io::Write(file, "\r\n");
}

const char* YesNo(bool yes) {
    return yes ? "yes" : "no";
}

std::uint16_t MemoryBlockParas(std::uint16_t psp) {
    std::uint16_t paras;
    asm volatile(
        "movw %1, %%gs\n\t"
        "movw %%gs:3, %0"
        : "=r"(paras)
        : "r"(static_cast<std::uint16_t>(psp - 1))
        : "memory");
    return paras;
}

// Grows the program's block (int 21h AH=4Ah) by the far area.
bool GrowByFarArea() {
    std::uint16_t paras = MemoryBlockParas(dos_psp_segment);
    farStart = static_cast<std::uint16_t>(dos_psp_segment + paras);
    std::uint16_t wanted = static_cast<std::uint16_t>(paras + kFarSegments * 0x1000);
    bool failed;
    asm volatile(
        "pushw %%es\n\t"
        "movw %%dx, %%es\n\t"
        "int $0x21\n\t"
        "popw %%es"
        : "=@ccc"(failed), "+b"(wanted)
        : "a"(0x4A00), "d"(dos_psp_segment)
        : "memory");
    return !failed;
}

void SetGs(std::uint16_t segment) {
    asm volatile("movw %0, %%gs" : : "r"(segment) : "memory");
}

void FillFarArea() {
    for (unsigned s = 0; s < kFarSegments; ++s) {
        SetGs(static_cast<std::uint16_t>(farStart + s * 0x1000));
        auto words = reinterpret_cast<volatile __seg_gs std::uint16_t*>(0);
        for (unsigned i = 0; i < 0x8000; ++i) words[i] = PatternWord(s, i);
    }
}

bool FarAreaIntact() {
    for (unsigned s = 0; s < kFarSegments; ++s) {
        SetGs(static_cast<std::uint16_t>(farStart + s * 0x1000));
        auto words = reinterpret_cast<volatile __seg_gs std::uint16_t*>(0);
        for (unsigned i = 0; i < 0x8000; ++i)
            if (words[i] != PatternWord(s, i)) return false;
    }
    return true;
}

bool AskedForTsr() {
    char length, first;
    asm volatile(
        "movw %2, %%gs\n\t"
        "movb %%gs:0x80, %0\n\t"
        "movb %%gs:0x82, %1"
        : "=q"(length), "=q"(first)
        : "r"(dos_psp_segment)
        : "memory");
    return length >= 4 && first == 'T';
}

void Report(const char* name, const ChildRun& run) {
    dos_io::Write(file, name);
    dos_io::Write(file, " status: ");
    dos_io::WriteNumber(file, run.status);
    dos_io::Write(file, run.swapped ? ", swapped\r\n" : ", in memory\r\n");
}

}  // namespace

extern "C" int main() {
    file = dos_io::Create("SWAP.TXT");
    Line("far area taken", YesNo(GrowByFarArea()));
    if (AskedForTsr()) {
        dos_io::Close(file);
        RunBare("TSRCHILD.EXE");
        return 1;  // it must not come back
    }
    FillFarArea();
    FillBytes(staticBuffer, kStaticBytes, 1);
    std::uint8_t stackBuffer[kStackBytes];
    FillBytes(stackBuffer, kStackBytes, 2);
    int (*volatile twice)(int) = &Twice;
    std::uint16_t shadow = __mm_sp;

    Report("TAILLOG.EXE", RunTail("TAILLOG.EXE"));
    Report("FREEMEM.EXE", RunBare("FREEMEM.EXE"));
    Report("a missing program", RunBare("NOSUCH.EXE"));

    Line("far area intact", YesNo(FarAreaIntact()));
    Line("static buffer intact", YesNo(BytesIntact(staticBuffer, kStaticBytes, 1)));
    Line("stack buffer intact", YesNo(BytesIntact(stackBuffer, kStackBytes, 2)));
    Line("shadow stack as it was", YesNo(__mm_sp == shadow));
    Line("cross-segment call", Mix(7, 9));
    Line("call through a pointer", twice(21));
    dos_io::Close(file);
    return 0;
}
