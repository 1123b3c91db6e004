// The console backend for a POSIX terminal: raw mode, the screen model drawn
// on the terminal's alternate screen (24 of its rows on a 24-row terminal,
// centred on a larger one: ScreenView), keys decoded from the terminal's
// sequences, Ctrl-Z a stop of the program's job. PGP runs on a pseudo-terminal of its own whose
// screen lands in the model; the other child programs (editor, viewer, ...)
// run on the terminal itself, which is reset and redrawn after them. A
// resize redraws at once, or waits with a notice while the terminal is too
// small; so does a continue after a stop.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/key_queue.h"
#include "platform/posix/terminal_renderer.h"

namespace tolma {

// Exit code when the program cannot have its screen: no terminal on
// standard input and output, one that cannot place its cursor (TERM=dumb),
// or one smaller than 80 x 24. It is the code of
// the usage screen, the other "nothing was done" end.
inline constexpr int kNoScreenExitCode = 1;

class ChildScreen;

class TerminalBackend : public Backend {
  public:
    // Takes the terminal on `fd` (standard input, which must also be where
    // standard output goes) into raw mode. Throws ProgramExit with
    // kNoScreenExitCode, after a message on standard error, when there is no
    // usable terminal.
    explicit TerminalBackend(int fd);
    ~TerminalBackend() override;
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void Present(Screen& screen) override;
    int ReadKey() override;
    bool KeyPressed() override;
    void Delay(int milliseconds) override;
    ChildResult RunProgram(std::string_view path, std::span<const std::string> args,
                           Screen& screen) override;
    ChildResult RunInScreen(std::string_view path, std::span<const std::string> args,
                            Screen& screen) override;
    void LastChildText(TextVisitor visit) override {
        for (const std::string& line : lastChildText_) visit(line);
    }
    DateTime Now() override;
    std::uint32_t TickCount() override;
    // What the user's locale says, asked once when the terminal is taken.
    HostText hostText() const override { return utf8_ ? HostText::Utf8 : HostText::Bytes; }
    int ShownRows() override;
    void Leave(std::span<const std::string> closingLines) override;

  private:
    void Send(const std::string& bytes);
    // Reads the terminal's size again (at start and after a resize).
    void TakeTerminalSize();
    // Ctrl-Z: the program's job stops; redrawn when it is continued.
    void Suspend();
    void TakeSuspendKeys();
    void Flush();
    // Reads what the terminal has sent, waiting up to `timeoutMs` (-1: no
    // limit) for the first byte. Answers false when the terminal is gone.
    bool ReadInput(int timeoutMs);
    // Waits up to `timeoutMs` for a key to be decoded (-1: no limit).
    bool WaitForKey(int timeoutMs);
    // Asks the terminal where its cursor is; false when it does not answer.
    bool ReadCursorBack(int& column, int& row);
    // Takes a resize or continue that is waiting: a full redraw, or the
    // notice for a terminal too small and a wait until it is large enough.
    void TakeWake();
    void RedrawInFull();
    void WaitUntilLargeEnough();
    // Copies the child's screen into the model and shows it.
    void PresentChild(ChildScreen& child, Screen& screen);
    // Runs the child on its pseudo-terminal until it ends: its output into
    // the emulator, typed keys to it, the model shown as it changes.
    ChildResult PumpChild(pid_t pid, int master, ChildScreen& child, Screen& screen);

    int fd_;
    termios saved_{};
    std::string output_;
    KeyQueue keys_;
    bool terminalGone_ = false;
    bool firstPresent_ = true;
    // The terminal answered the cursor-position question; once it has not,
    // it is not asked again.
    bool cursorReportWorks_ = true;
    bool tooSmall_ = false;
    bool utf8_ = true;
    // The model last presented, drawn again after a resize or a continue.
    Screen* lastScreen_ = nullptr;
    std::vector<std::string> lastChildText_;
    TerminalShadow shadow_;
    // The terminal's size as last read (0 x 0: it reports none) and the part
    // of the model it showed at the last draw.
    int columns_ = 0, rows_ = 0;
    ScreenView view_;
};

}  // namespace tolma
