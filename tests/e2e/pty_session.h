// End-to-end test harness: runs a real program on a pseudo-terminal and
// reads its screen back through a real terminal emulator (libvterm), so a
// test sends the bytes a terminal sends and checks what a user would see.
//
//   PtySession session({.argv = {e2e::TolmaBinary(), "/Ccfg", "msg.txt"},
//                       .workingDirectory = dir});
//   ASSERT_TRUE(session.WaitForText("Usage:")) << session.ScreenText();
//   EXPECT_EQ(session.CellForeground(2, 2), 14);   // yellow, PC colour numbers
//   session.SendKeys(e2e::keys::kEnter);
//   EXPECT_EQ(session.WaitForExit().code, 1);
//
// Screen positions are 1-based (column, row), as in the program. Colours are
// PC colour numbers 0-15 (1 blue, 4 red, 14 yellow, ...), converted back
// from the ANSI order the terminal uses. Every Wait* call reads the
// program's output while it waits; nothing runs in the background.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace tolma::e2e {

// Paths the build hands in.
std::string TolmaBinary();    // the built tolma
std::string Tolma32Binary();  // the built tolma32 (POSIX host)
std::string SourceDir();      // the repository's top directory
std::string BuildDir();       // the top build directory

// The bytes terminals send for keys (xterm forms).
namespace keys {
inline constexpr std::string_view kEnter = "\r";
inline constexpr std::string_view kEsc = "\x1b";
inline constexpr std::string_view kCtrlC = "\x03";
inline constexpr std::string_view kBackspace = "\x7f";
inline constexpr std::string_view kTab = "\t";
inline constexpr std::string_view kUp = "\x1b[A";
inline constexpr std::string_view kDown = "\x1b[B";
inline constexpr std::string_view kRight = "\x1b[C";
inline constexpr std::string_view kLeft = "\x1b[D";
inline constexpr std::string_view kHome = "\x1b[H";
inline constexpr std::string_view kEnd = "\x1b[F";
inline constexpr std::string_view kPgUp = "\x1b[5~";
inline constexpr std::string_view kPgDn = "\x1b[6~";
inline constexpr std::string_view kIns = "\x1b[2~";
inline constexpr std::string_view kDel = "\x1b[3~";
inline constexpr std::string_view kAltA =
    "\x1b"
    "a";
}  // namespace keys

struct PtyOptions {
    // argv[0] is a path, or a bare name looked up in PATH (for "wine").
    std::vector<std::string> argv{};
    // Where the program starts; empty: the test's current directory.
    std::string workingDirectory{};
    // Added to (or replacing) the inherited environment. TERM is "xterm"
    // unless given here.
    std::vector<std::pair<std::string, std::string>> environment{};
    int columns = 80;
    int rows = 25;
    // Runs in the child just before exec (resource limits, signal
    // dispositions). The test process is single-threaded, so ordinary calls
    // are fine here; do not throw.
    std::function<void()> beforeExec{};
};

// How the program ended.
struct ExitStatus {
    bool finished = false;  // false: still running when the wait ran out
    bool exited = false;    // ended by exit(): `code` holds the exit code
    int code = -1;
    int signal = 0;  // ended by this signal
};

class PtySession {
  public:
    // Starts the program; throws std::runtime_error when it cannot be
    // started (the reason in the message).
    explicit PtySession(const PtyOptions& options);
    // Kills the program if it is still running.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t Pid() const { return pid_; }

    // Sends bytes as typed on the terminal (see e2e::keys).
    void SendKeys(std::string_view bytes);
    // Sends a signal to the program (SIGTERM, SIGHUP, ...).
    void SendSignal(int signal);

    // Reads the program's output for `milliseconds`, feeding the emulator.
    void Pump(int milliseconds);
    // Reads output until `done()` holds; false when `timeoutMs` ran out first.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // Waits until `text` (UTF-8) appears anywhere on the screen.
    bool WaitForText(std::string_view text, int timeoutMs = 5000);
    // Waits until the screen stops changing for `quietMs`.
    void WaitForQuiet(int quietMs = 200, int timeoutMs = 5000);
    // Waits for the program to end, reading its output; the remaining output
    // is read in afterwards.
    ExitStatus WaitForExit(int timeoutMs = 10000);
    bool Running();

    // The glyph in a cell, UTF-8 (" " for an empty cell).
    std::string CellText(int column, int row) const;
    // A whole row, UTF-8, every cell (trailing blanks kept).
    std::string RowText(int row) const;
    // `length` cells of a row from `column`, UTF-8.
    std::string Text(int column, int row, int length) const;
    // Every row, trailing blanks cut, joined by newlines (for failure output).
    std::string ScreenText() const;
    // PC colour numbers 0-15; -1 when the cell has the terminal's default.
    int CellForeground(int column, int row) const;
    int CellBackground(int column, int row) const;
    bool CellBlinks(int column, int row) const;
    int CursorColumn() const;
    int CursorRow() const;
    bool CursorVisible() const { return cursorVisible_; }
    int Bells() const { return bells_; }

    // Every byte the program wrote to the terminal so far.
    const std::string& Output() const { return output_; }
    // The terminal's settings just before the program was started, and now.
    const termios& InitialTermios() const { return initialTermios_; }
    termios CurrentTermios() const;

  private:
    friend struct PtySessionCallbacks;
    void Feed(const char* bytes, std::size_t size);
    bool ReadOnce(int timeoutMs);
    void ReapIfDone(int flags);

    pid_t pid_ = -1;
    int master_ = -1;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    std::string pendingUtf8_;  // the start of a UTF-8 sequence still being read
    termios initialTermios_{};
    ExitStatus status_;
    bool cursorVisible_ = true;
    int bells_ = 0;
    std::size_t changes_ = 0;
};

// True when two terminal settings agree in every flag, the speeds and the
// control characters.
bool SameTermios(const termios& a, const termios& b);
// A readable account of where two settings differ (for failure output).
std::string TermiosDifference(const termios& a, const termios& b);

}  // namespace tolma::e2e
