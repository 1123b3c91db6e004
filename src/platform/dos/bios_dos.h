// The BIOS's keyboard (int 16h) and its tick counter (0040:006Ch, about
// 18.2 ticks a second, back to 0 at midnight).
#pragma once

#include <cstdint>

namespace tolma::platform::dos {

// Whether a key waits in the BIOS keyboard buffer.
bool BiosKeyWaiting();
// Takes the next key: the scan code in the high byte, the character (0 for
// a key without one) in the low byte. Call only when one waits.
std::uint16_t BiosTakeKey();
// Empties the keyboard buffer.
void BiosFlushKeys();

inline constexpr std::uint32_t kTicksPerDay = 0x1800B0;
std::uint32_t BiosTicks();
// Milliseconds for a number of ticks (a tick is 65536 / 1193182 seconds).
std::uint64_t TicksToMilliseconds(std::uint64_t ticks);
// Waits for the next interrupt (the timer's at the latest).
void IdleUntilInterrupt();

}  // namespace tolma::platform::dos
