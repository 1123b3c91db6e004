#include "app/menu_window.h"

#include "console/frame.h"
#include "console/pipe_write.h"

namespace tolma {

void DrawMenu(Console& console, int column, std::span<const MenuItem> items) {
    console.Window(2, 9, 78, 22);
    console.ClrScr();
    for (const MenuItem& item : items) {
        console.GotoXY(column, item.row);
        PipeWrite(console, item.text);
    }
}

std::uint8_t ReadMenuKey(Console& console, std::string_view offered) {
    for (;;) {
        std::uint8_t key = UpCase(console.ReadKey());
        if (key == 0 || key == kEscKey) return key;
        if (offered.find(static_cast<char>(key)) != std::string_view::npos) return key;
    }
}

void RedrawMainScreen(Console& console) {
    DrawMainScreen(console);
    DrawBanner(console);
}

}  // namespace tolma
