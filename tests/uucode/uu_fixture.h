// What the UU tests share: a run in the menu window of a scratch directory,
// a backend that keeps the screen shown at every pause, and random bytes.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "uucode/uu_menu.h"

namespace tolma::test {

// Keeps the screen as it was presented before every delay and key read.
struct UuBackend : TestBackend {
    void Present(Screen& screen) override {
        TestBackend::Present(screen);
        shown = screen;
        if (presented.size() < 1000) presented.push_back(screen);
    }
    // The last screen presented that holds `text` on some row.
    const Screen* Showing(std::string_view text) const {
        for (auto it = presented.rbegin(); it != presented.rend(); ++it)
            for (int row = 1; row <= 25; ++row)
                if (it->RowText(row).find(text) != std::string_view::npos) return &*it;
        return nullptr;
    }
    void Delay(int milliseconds) override {
        TestBackend::Delay(milliseconds);
        atDelay.push_back(shown);
    }
    Screen shown;
    std::vector<Screen> presented;
    std::vector<Screen> atDelay;
};

struct UuRun {
    UuRun() : console(backend, Edition::Dos), state(console) {
        state.MessageFileName = dir / "MESSAGE.TXT";
        console.Window(2, 9, 78, 22);
    }
    UuBackend backend;
    Console console;
    RunState state;
    ScratchDir dir;

    // Runs the UU menu on the queued keys, then Esc.
    void Menu() {
        backend.Key(27);
        UuMenu(state);
    }
    // Screen row text from column 2 (the menu window's left edge), blanks
    // trimmed off the end.
    static std::string Row(const Screen& screen, int row) {
        std::string s(screen.RowText(row).substr(1));
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
};

inline std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
    return bytes;
}

inline std::vector<std::string> SplitLines(const std::string& text,
                                           const std::string& end = "\r\n") {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(end, from)) != std::string::npos; from = at + end.size())
        lines.push_back(text.substr(from, at - from));
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

}  // namespace tolma::test
