// The console services every subsystem uses: the screen model, the keyboard,
// delays and child runs through the platform's backend, and the edition.
// Drawing goes to the model; the backend is asked to present it before every
// key read, delay and child run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/edition.h"
#include "console/screen.h"

namespace tolma {

class Console {
public:
    Console(Backend& backend, Edition edition) : backend_(backend), edition_(edition) {
        screen_.SetBrightBackgrounds(edition == Edition::Win32);
    }

    Screen& screen() { return screen_; }
    const Screen& screen() const { return screen_; }
    Backend& backend() { return backend_; }
    Edition edition() const { return edition_; }
    bool IsWin32() const { return edition_ == Edition::Win32; }
    const Identity& identity() const { return IdentityOf(edition_); }

    // Screen operations, window-relative.
    void Window(int left, int top, int right, int bottom) { screen_.SetWindow(left, top, right, bottom); }
    void FullScreen() { screen_.SetWindow(1, 1, 80, 25); }
    void ClrScr() { screen_.ClearWindow(); }
    void ClrEol() { screen_.ClearToEndOfLine(); }
    void GotoXY(int column, int row) { screen_.GotoXY(column, row); }
    int WhereX() const { return screen_.WhereX(); }
    int WhereY() const { return screen_.WhereY(); }
    void TextColor(int foreground) { screen_.TextColor(foreground); }
    void TextBackground(int background) { screen_.TextBackground(background); }
    // Plain text, no pipe codes.
    void Write(std::string_view s) { screen_.Write(s); }
    void Write(char c) { screen_.Write(static_cast<std::uint8_t>(c)); }
    void WriteLn(std::string_view s = {}) {
        screen_.Write(s);
        screen_.WriteLineEnd();
    }
    void HideCursor() { screen_.HideCursor(); }
    void NormalCursor() { screen_.ShowCursor(); }

    // Waits for one key byte (0 then the scan code for extended keys).
    // Ctrl-Break empties the typed-ahead keys, writes ^C and a line end and
    // ends the program with exit code 255.
    std::uint8_t ReadKey();
    // Reads keys until Enter; every other key is ignored.
    void WaitForEnter();
    bool KeyPressed();
    // Reads and drops every key that is waiting.
    void DropWaitingKeys();
    void Delay(int milliseconds);
    ChildResult RunProgram(const std::string& path, const std::vector<std::string>& args);
    // A run whose output lands in the screen model (PGP): Backend::RunInScreen.
    ChildResult RunInScreen(const std::string& path, const std::vector<std::string>& args);
    // What the last RunInScreen child showed, line by line.
    std::vector<std::string> LastChildText() { return backend_.LastChildText(); }
    DateTime Now() { return backend_.Now(); }
    std::uint32_t TickCount() { return backend_.TickCount(); }
    // Sends what the model holds to the terminal now (at exit, for instance).
    void Present() { backend_.Present(screen_); }

private:
    [[noreturn]] void CtrlBreak();

    Backend& backend_;
    Edition edition_;
    Screen screen_;
};

// a-z to A-Z only.
inline char UpCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline std::uint8_t UpCase(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c;
}

}  // namespace tolma
