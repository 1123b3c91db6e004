// Prints what the terminal backend sends to show a screen of text: a full
// draw onto an unknown terminal, a second draw of the same screen, and a
// draw after one line changed.
#include <cstdio>
#include <string>

#include "console/screen.h"
#include "platform/posix/terminal_renderer.h"

namespace {

// A screen as the program draws one: a frame, coloured text on every row.
void FillScreen(tolma::Screen& screen) {
    screen.TextBackground(1);
    screen.TextColor(15);
    screen.ClearWindow();
    for (int row = 1; row <= tolma::Screen::kHeight; ++row) {
        screen.GotoXY(1, row);
        screen.TextColor(row % 2 ? 14 : 7);
        std::string text = "Line " + std::to_string(row) +
                           ": The quick brown fox jumps over the lazy dog. \xB3\xC4\xDB";
        screen.Write(text);
    }
    screen.GotoXY(1, 1);
}

std::string Visible(const std::string& bytes, std::size_t limit) {
    std::string shown;
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c == 0x1b)
            shown += "\\e";
        else if (c < 0x20 || c >= 0x7f)
            shown += "\\x" + std::string(1, "0123456789abcdef"[c >> 4]) +
                     std::string(1, "0123456789abcdef"[c & 15]);
        else
            shown += static_cast<char>(c);
    }
    if (bytes.size() > limit) shown += "...";
    return shown;
}

void Report(const char* what, const std::string& bytes) {
    std::printf("%-34s %6zu bytes  %s\n", what, bytes.size(), Visible(bytes, 60).c_str());
}

}  // namespace

int main() {
    tolma::Screen screen;
    FillScreen(screen);
    tolma::TerminalShadow shadow;
    shadow.Forget();
    Report("full draw (terminal unknown):", tolma::RenderChanges(shadow, screen));
    Report("second draw, nothing changed:", tolma::RenderChanges(shadow, screen));
    screen.GotoXY(1, 12);
    screen.TextColor(12);
    screen.Write("Changed");
    screen.GotoXY(1, 1);
    Report("one word changed:", tolma::RenderChanges(shadow, screen));
    screen.GotoXY(40, 20);
    Report("only the cursor moved:", tolma::RenderChanges(shadow, screen));
    return 0;
}
