// The narrow seam between the console model and a platform: present the
// model, supply keys, wait, run a child, tell the time. Three
// implementations: the POSIX terminal, the Win32 console, and the in-memory
// test backend. Names and arguments come in as views, lines go out one at a
// time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/function_ref.h"
#include "base/host_text.h"
#include "base/keys.h"

namespace tolma {

class Screen;

struct DateTime {
    int year = 1980, month = 1, day = 1, dayOfWeek = 2;  // 0 is Sunday
    int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// The end of a child program.
struct ChildResult {
    bool started = false;      // false: the program could not be started at all
    int startError = 0;        // the launch's own error number (DOS numbering) when not started
    std::uint16_t status = 0;  // exit code in the low byte; 256 + signal for a break end
};

class Backend {
  public:
    virtual ~Backend() = default;

    // Shows the model: only what changed since the last call needs sending.
    virtual void Present(Screen& screen) = 0;
    // Waits for one byte of a DOS key: a character, or 0 and then the scan
    // code on the next call; kCtrlBreak for Ctrl-Break.
    virtual int ReadKey() = 0;
    // True when ReadKey would answer at once.
    virtual bool KeyPressed() = 0;
    virtual void Delay(int milliseconds) = 0;
    // Runs a program with an argument list (no shell) on the shared screen and
    // waits for it. The screen's cursor is updated to where the child left it.
    virtual ChildResult RunProgram(std::string_view path, std::span<const std::string> args,
                                   Screen& screen) = 0;
    // Runs a program whose output belongs on the program's own screen (PGP,
    // which on a PC wrote into the same screen memory): what it shows ends up
    // in the screen model, cursor included, and stays there. The default is a
    // run on the shared screen.
    virtual ChildResult RunInScreen(std::string_view path, std::span<const std::string> args,
                                    Screen& screen) {
        return RunProgram(path, args, screen);
    }
    // Visits the lines the last RunInScreen child showed, what scrolled away
    // included, in code page 437, from the first; none before the first such
    // run.
    virtual void LastChildText(TextVisitor) {}
    virtual DateTime Now() = 0;
    // Milliseconds since the system started.
    virtual std::uint32_t TickCount() = 0;
    // The character set of the host's text (file contents, names, program
    // arguments), decided once when the backend is made.
    virtual HostText hostText() const { return HostText::Bytes; }
    // How many of the model's rows the user sees: 25, or 24 on a terminal of
    // 24 rows (which 24 is the presentation's choice).
    virtual int ShownRows() { return 25; }
    // Hands the screen back at the end of the run: the program's own screen
    // goes, and `closingLines` (code page 437, what the way out wrote for
    // the user to read) stay on the user's screen in its own colours.
    virtual void Leave(std::span<const std::string> closingLines) { (void)closingLines; }
};

}  // namespace tolma
