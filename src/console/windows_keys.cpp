#include "console/windows_keys.h"

namespace tolma {

namespace {

// Shift, Ctrl, Alt, Pause, Caps Lock, the Windows and menu keys, Num Lock
// and Scroll Lock type nothing by themselves.
bool IsModifierKey(int virtualKey) {
    switch (virtualKey) {
        case 0x10: case 0x11: case 0x12: case 0x13: case 0x14:
        case 0x5B: case 0x5C: case 0x5D:
        case 0x90: case 0x91:
        case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5:
            return true;
        default:
            return false;
    }
}

std::vector<int> OneKey(const WindowsKeyEvent& event) {
    bool alt = (event.controlState & (kLeftAltPressed | kRightAltPressed)) != 0;
    bool ctrl = (event.controlState & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
    if (alt && !ctrl && event.scanCode != 0) return {0, event.scanCode};
    if (event.character == -2) return {};
    if (event.character >= 0) return {event.character};
    // Some consoles (Wine's on a terminal) give Esc, Enter, Tab and
    // Backspace without their character; their virtual key codes are the
    // DOS characters themselves.
    switch (event.virtualKey) {
        case 0x08: case 0x09: case 0x0D: case 0x1B:
            return {event.virtualKey};
        default:
            break;
    }
    if (event.scanCode != 0) return {0, event.scanCode};
    return {};
}

}  // namespace

std::vector<int> KeyBytesFromEvent(const WindowsKeyEvent& event) {
    if (!event.keyDown || IsModifierKey(event.virtualKey)) return {};
    std::vector<int> one = OneKey(event);
    std::vector<int> all;
    // A key held down long arrives as one event with a count; a count far
    // beyond what a keyboard repeats is cut rather than trusted.
    int repeats = event.repeatCount < 1 ? 1 : (event.repeatCount > 64 ? 64 : event.repeatCount);
    for (int i = 0; i < repeats; ++i) all.insert(all.end(), one.begin(), one.end());
    return all;
}

}  // namespace tolma
