/*
 * Reads keys and the timer count straight from the PC's BIOS, and halts the processor between
 * interrupts.
 */
#include "platform/dos/bios_dos.h"

namespace tolma::platform::dos {

namespace {

constexpr std::uint16_t kBiosDataSegment = 0x40;
constexpr std::uint16_t kTickCounter = 0x6C;
constexpr std::uint64_t kTimerHertzTimes65536 = 1193182;

}  // namespace

bool BiosKeyWaiting() {
    // Function 01h sets the zero flag when the buffer is empty, and leaves a waiting key in it.
    bool none;
    std::uint16_t ax = 0x0100;
    asm volatile("int $0x16" : "=@ccz"(none), "+a"(ax) : : "memory");
    return !none;
}

std::uint16_t BiosTakeKey() {
    std::uint16_t ax = 0x0000;
    asm volatile("int $0x16" : "+a"(ax) : : "cc", "memory");
    return ax;
}

void BiosFlushKeys() {
    while (BiosKeyWaiting()) BiosTakeKey();
}

std::uint32_t BiosTicks() {
    std::uint32_t ticks;
    // Both words at once: the timer interrupt must not come in between.
    asm volatile(
        "movw %w1, %%gs\n\t"
        "cli\n\t"
        "movl %%gs:(%2), %0\n\t"
        "sti"
        : "=r"(ticks)
        : "r"(kBiosDataSegment), "r"(static_cast<std::uint32_t>(kTickCounter))
        : "memory");
    return ticks;
}

std::uint64_t TicksToMilliseconds(std::uint64_t ticks) {
    // Multiplying first keeps the fraction: 18 ticks give 988, rounded down.
    return ticks * 65536 * 1000 / kTimerHertzTimes65536;
}

void IdleUntilInterrupt() {
    // If interrupts were off, STI holds them back for one more instruction, so none is taken
    // before HLT.
    asm volatile("sti\n\thlt" : : : "memory");
}

}  // namespace tolma::platform::dos
