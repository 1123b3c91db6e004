// The console services every subsystem uses: the screen model, the keyboard,
// delays and child runs through the platform's backend, and the edition.
// Drawing goes to the model; the backend is asked to present it before every
// key read, delay and child run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_text.h"
#include "console/screen.h"
#include "edition/edition.h"
#include "platform/backend.h"

namespace tolma {

// A part of the model that its owner brings up to date only when someone
// is about to look at the model or change it: a figure that changes millions
// of times a second (the UU progress line) is then worked out once per
// picture, yet the model shows the right figure whenever it is read or drawn.
class LateDraw {
  public:
    virtual void DrawNow() = 0;

  protected:
    ~LateDraw() = default;
};

class Console {
  public:
    Console(Backend& backend, Edition edition)
        : backend_(backend), edition_(edition), host_(backend.hostText()) {
        screen_.SetBrightBackgrounds(RulesOf(edition).brightBackgrounds);
    }

    Screen& screen() { return Model(); }
    // A console is never defined const, so bringing the late part up to date
    // here changes no const object.
    const Screen& screen() const { return const_cast<Console*>(this)->Model(); }
    Backend& backend() { return backend_; }
    Edition edition() const { return edition_; }
    // What the edition does where the editions differ.
    const EditionRules& rules() const { return RulesOf(edition_); }
    const Identity& identity() const { return IdentityOf(edition_); }
    // The host's character set, taken from the backend at start; a test
    // chooses it here.
    HostText hostText() const { return host_; }
    void SetHostText(HostText host) { host_ = host; }

    // Screen operations, window-relative.
    void Window(int left, int top, int right, int bottom) {
        Model().SetWindow(left, top, right, bottom);
    }
    void FullScreen() { Model().SetWindow(1, 1, 80, 25); }
    void ClrScr() { Model().ClearWindow(); }
    void ClrEol() { Model().ClearToEndOfLine(); }
    void GotoXY(int column, int row) { Model().GotoXY(column, row); }
    int WhereX() const { return screen().WhereX(); }
    int WhereY() const { return screen().WhereY(); }
    void TextColor(int foreground) { Model().TextColor(foreground); }
    void TextBackground(int background) { Model().TextBackground(background); }
    // Plain text, no pipe codes.
    void Write(std::string_view s) { Model().Write(s); }
    void Write(char c) { Model().Write(static_cast<std::uint8_t>(c)); }
    // Plain text in the host's character set (file contents), shown one
    // character per cell; and a name in the host's form (what the system
    // gave, or a name put in its form), which is the same text except on an
    // ANSI host.
    void WriteHostText(std::string_view s) { Model().Write(ScreenForm(s, host_)); }
    void WriteHostName(std::string_view s) { Model().Write(NameScreenForm(s, host_)); }
    void WriteLn(std::string_view s = {}) {
        Model().Write(s);
        Model().WriteLineEnd();
    }
    void HideCursor() { Model().HideCursor(); }
    void NormalCursor() { Model().ShowCursor(); }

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
    std::vector<std::string> LastChildText() {
        std::vector<std::string> lines;
        backend_.LastChildText([&](std::string_view line) { lines.emplace_back(line); });
        return lines;
    }
    DateTime Now() { return backend_.Now(); }
    std::uint32_t TickCount() { return backend_.TickCount(); }
    // Sends what the model holds to the terminal now (at exit, for instance).
    void Present() { backend_.Present(Model()); }
    // How many of the model's rows the user sees (25, or 24).
    int ShownRows() { return backend_.ShownRows(); }

    // The way out of the run writes over what the screen shows (Ctrl-Break's
    // ^C, the run-time error report): only what is written from now on is
    // its text. Without a mark it is the whole screen, which every other
    // way out clears first.
    void MarkClosingText() {
        closingMarked_ = true;
        Model().ForgetWritten();
    }
    // Ends the run's use of the screen: what the way out wrote is handed to
    // the backend to stay on the user's screen.
    void Leave();

    // `late` (or nothing) is drawn into the model before every later look at
    // it; its owner clears it before it goes away.
    void SetLateDraw(LateDraw* late) { late_ = late; }

  private:
    [[noreturn]] void CtrlBreak();
    Screen& Model() {
        if (late_) {
            // The late part writes through the console itself.
            LateDraw* late = late_;
            late_ = nullptr;
            late->DrawNow();
            late_ = late;
        }
        return screen_;
    }

    Backend& backend_;
    Edition edition_;
    HostText host_;
    Screen screen_;
    LateDraw* late_ = nullptr;
    bool closingMarked_ = false;
};

// What a way out leaves for the user to read: the text of `screen` row by
// row, trailing blanks and the empty rows at the end cut; with
// `writtenOnly`, only the cells written since the marks were forgotten
// (Screen::Written), each row from its first such cell, and no empty rows
// before the first.
std::vector<std::string> ClosingLines(const Screen& screen, bool writtenOnly);

// a-z to A-Z only.
inline char UpCase(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline std::uint8_t UpCase(std::uint8_t c) {
    return (c >= 'a' && c <= 'z') ? static_cast<std::uint8_t>(c - 32) : c;
}

}  // namespace tolma
