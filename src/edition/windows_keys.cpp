#include "edition/windows_keys.h"

#include <cstddef>

namespace tolma {

namespace {

// Shift, Ctrl, Alt, Pause, Caps Lock, the Windows and menu keys, Num Lock,
// Scroll Lock and the left/right forms of Shift, Ctrl and Alt type nothing
// by themselves.
constexpr int kModifierKeys[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x5B, 0x5C, 0x5D,
                                 0x90, 0x91, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};

// Esc, Enter, Tab and Backspace: their virtual key codes are their DOS
// characters.
constexpr int kCharacterKeys[] = {0x08, 0x09, 0x0D, 0x1B};

template <std::size_t N>
bool In(const int (&table)[N], int key) {
    for (int entry : table)
        if (entry == key) return true;
    return false;
}

std::vector<int> OneKey(const WindowsKeyEvent& event) {
    bool alt = (event.controlState & (kLeftAltPressed | kRightAltPressed)) != 0;
    bool ctrl = (event.controlState & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
    if (alt && !ctrl && event.scanCode != 0) return {0, event.scanCode};
    if (event.character == -2) return {};
    if (event.character >= 0) return {event.character};
    // Some consoles (Wine's on a terminal) give these keys without their
    // character.
    if (In(kCharacterKeys, event.virtualKey)) return {event.virtualKey};
    if (event.scanCode != 0) return {0, event.scanCode};
    return {};
}

}  // namespace

std::vector<int> KeyBytesFromEvent(const WindowsKeyEvent& event) {
    if (!event.keyDown || In(kModifierKeys, event.virtualKey)) return {};
    std::vector<int> one = OneKey(event);
    std::vector<int> all;
    // A key held down long arrives as one event with a count; a count far
    // beyond what a keyboard repeats is cut rather than trusted.
    int repeats = event.repeatCount < 1 ? 1 : (event.repeatCount > 64 ? 64 : event.repeatCount);
    for (int i = 0; i < repeats; ++i) all.insert(all.end(), one.begin(), one.end());
    return all;
}

}  // namespace tolma
