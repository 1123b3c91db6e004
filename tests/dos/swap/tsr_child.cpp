// A child that stays resident (int 21h AH=31h, keeping its whole block),
// so the program that ran it cannot grow its own block back.
#include <cstdint>

extern "C" std::uint16_t dos_psp_segment;

extern "C" int main() {
    std::uint16_t paras;
    asm volatile(
        "movw %1, %%gs\n\t"
        "movw %%gs:3, %0"
        : "=r"(paras)
        : "r"(static_cast<std::uint16_t>(dos_psp_segment - 1))
        : "memory");
    asm volatile("int $0x21" : : "a"(0x3100), "d"(paras) : "memory");
    return 1;
}
