/*
 * Draws menu lines from a table and waits for an accepted key. Both key readers upper-case the key
 * before looking it up, so the letters a caller lists must be upper case to match.
 */
#include "console/menu.h"

#include "console/input_field.h"
#include "console/pipe_write.h"

namespace tolma {

void WriteMenuItems(Console& console, int column, std::span<const MenuItem> items) {
    for (const MenuItem& item : items) {
        console.GotoXY(column, item.row);
        PipeWrite(console, item.text);
    }
}

void DrawMenu(Console& console, int column, std::span<const MenuItem> items) {
    // The window comes first because the clearing and the item positions depend on it; it stays
    // current afterwards.
    console.Window(2, 9, 78, 22);
    console.ClrScr();
    WriteMenuItems(console, column, items);
}

std::uint8_t ReadMenuKey(Console& console, std::string_view offered) {
    for (;;) {
        std::uint8_t key = UpCase(console.ReadKey());
        if (key == 0 || key == kEscKey) return key;
        if (offered.find(static_cast<char>(key)) != std::string_view::npos) return key;
    }
}

char ReadAnswerKey(Console& console, std::string_view accepted) {
    for (;;) {
        char key = static_cast<char>(UpCase(ReadCharKey(console)));
        // The 0 test keeps a key without a character from matching a NUL in `accepted`.
        if (key != 0 && accepted.find(key) != std::string_view::npos) return key;
    }
}

}  // namespace tolma
