// Win32 console key events as DOS keys: a character, or 0 followed by the
// scan code. Kept free of the Win32 API (the few constants are repeated
// here) so every host tests the mapping.
#pragma once

#include <cstdint>
#include <vector>

namespace tolma {

// The facts of one KEY_EVENT_RECORD that the mapping uses.
struct WindowsKeyEvent {
    bool keyDown = true;
    int repeatCount = 1;
    int virtualKey = 0;
    int scanCode = 0;
    // The typed character already turned into its code page 437 byte: -1
    // when the key types nothing, -2 when it types a character code page 437
    // lacks (such a key is dropped).
    int character = -1;
    std::uint32_t controlState = 0;
};

// Control-key state bits of a Win32 key event.
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;

// The key bytes one event gives, in order: nothing for a key release or a
// lone Shift, Ctrl, Alt or lock key; 0 and the scan code for a key without
// a character and for any key held with Alt (Alt+A is 0, 30); otherwise the
// character. AltGr (Ctrl with Alt) types characters. Each repeat repeats it.
std::vector<int> KeyBytesFromEvent(const WindowsKeyEvent& event);

}  // namespace tolma
