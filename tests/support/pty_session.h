// The one pseudo-terminal harness: runs a real program on a pseudo-terminal
// and reads its screen back through a real terminal emulator (libvterm), so a
// test sends the bytes a terminal sends and checks what a user would see.
// The end-to-end, fault and Win32 suites all drive programs through it.
//
//   pty::PtySession session({.argv = {program, "/Ccfg", "msg.txt"},
//                            .workingDirectory = dir});
//   ASSERT_TRUE(session.WaitForText("Usage:")) << session.ScreenText();
//   EXPECT_EQ(session.CellForeground(2, 2), 14);   // yellow, PC colour numbers
//   session.SendKeys(pty::keys::kEnter);
//   EXPECT_EQ(session.WaitForExit().code, 1);
//
// Screen positions are 1-based (column, row), as in the program. Colours are
// PC colour numbers 0-15 (1 blue, 4 red, 14 yellow, ...), converted back
// from the ANSI order the terminal uses. Every Wait* call reads the
// program's output while it waits; nothing runs in the background, so one
// session belongs to one thread (several sessions may run in parallel
// threads: the harness keeps no shared state and every descriptor it opens is
// closed on exec).
//
// Two ways to start the program:
//   - by default it leads its own session on the terminal (as a program a
//     terminal window starts);
//   - with `asJob` it runs as a shell runs a job: in a process group of its
//     own, in the foreground of a terminal whose session a small stand-in
//     shell leads. The program's end then hangs up nothing, so a child it
//     left running goes on (as it would under a real shell) until the
//     session ends it: `lingerMs` after the program's end, the whole process
//     group is killed. Fault and signal tests use this to catch a child
//     program that outlives the run.
//
// For a run driven by prompts and answers with a time limit, see
// support/pty_run.h, which is built on this.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace tolma::pty {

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
inline constexpr std::string_view kF2 = "\x1bOQ";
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
    // dispositions). Do not throw.
    std::function<void()> beforeExec{};
    // Run as a shell's foreground job (see above).
    bool asJob = false;
    // As a job: how long what the program left running may go on after the
    // program ended, before its process group is killed.
    int lingerMs = 0;
    // False: the terminal never answers a query (a cursor position report),
    // as some terminals and multiplexers do.
    bool answersQueries = true;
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
    // Kills the program (as a job: its whole process group) if it is still
    // running.
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    pid_t Pid() const { return pid_; }

    // Sends bytes as typed on the terminal (see pty::keys).
    void SendKeys(std::string_view bytes);
    // Sends a signal to the program (SIGTERM, SIGHUP, ...).
    void SendSignal(int signal);
    // Kills the program and everything in its process group (a job only;
    // otherwise the program alone).
    void Kill();
    // Gives the terminal a new size as a window manager does (the program
    // gets SIGWINCH); the emulator takes the size too.
    void Resize(int columns, int rows);
    // Puts bytes on the emulator's screen as if another program had written
    // them (the shell while the program is stopped).
    void DrawAsAnotherProgram(std::string_view bytes);

    // Reads the program's output for `milliseconds`, feeding the emulator.
    void Pump(int milliseconds);
    // Reads output until `done()` holds; false when `timeoutMs` ran out first.
    bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 5000);
    // Waits until `text` (UTF-8) appears anywhere on the screen.
    bool WaitForText(std::string_view text, int timeoutMs = 5000);
    // Waits until the screen stops changing for `quietMs`.
    void WaitForQuiet(int quietMs = 200, int timeoutMs = 5000);
    // Waits for the program to end, reading its output; the remaining output
    // is read in afterwards. As a job, what the program left running gets
    // `lingerMs` and is then killed, before the status is known.
    ExitStatus WaitForExit(int timeoutMs = 10000);
    // False once the program has ended.
    bool Running();

    // The glyph in a cell, UTF-8 (" " for an empty cell).
    std::string CellText(int column, int row) const;
    // A whole row, UTF-8, every cell (trailing blanks kept).
    std::string RowText(int row) const;
    // `length` cells of a row from `column`, UTF-8.
    std::string Text(int column, int row, int length) const;
    // Every row, trailing blanks cut, each ended by a newline.
    std::string ScreenText() const;
    // PC colour numbers 0-15; -1 when the cell has the terminal's default.
    int CellForeground(int column, int row) const;
    int CellBackground(int column, int row) const;
    bool CellBlinks(int column, int row) const;
    int CursorColumn() const;
    int CursorRow() const;
    bool CursorVisible() const { return cursorVisible_; }
    int Bells() const { return bells_; }
    // How many times cells on the screen changed so far (to tell a new
    // screen from one still showing).
    std::size_t Redraws() const { return redraws_; }

    // Every byte the program wrote to the terminal so far.
    const std::string& Output() const { return output_; }
    // The terminal's settings just before the program was started, and now.
    const termios& InitialTermios() const { return initialTermios_; }
    termios CurrentTermios() const;

  private:
    friend struct PtySessionCallbacks;
    bool answersQueries_ = true;
    void StartDirect(const PtyOptions& options, const std::string& slaveName,
                     std::vector<char*>& argv, std::vector<char*>& envp);
    void StartAsJob(const PtyOptions& options, const std::string& slaveName,
                    std::vector<char*>& argv, std::vector<char*>& envp);
    void Feed(const char* bytes, std::size_t size);
    bool ReadOnce(int timeoutMs);
    void ReapIfDone(int flags);
    void CollectJob();

    pid_t pid_ = -1;
    int master_ = -1;
    // As a job: the stand-in shell, its pipes, and a descriptor of the
    // terminal kept open to read its mode after the run.
    pid_t shell_ = -1;
    int jobInfo_ = -1, jobRelease_ = -1, watch_ = -1;
    bool jobEnded_ = false;
    int lingerMs_ = 0;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    std::string output_;
    std::string pendingUtf8_;  // the start of a UTF-8 sequence still being read
    termios initialTermios_{};
    ExitStatus status_;
    bool cursorVisible_ = true;
    int bells_ = 0;
    std::size_t changes_ = 0;
    std::size_t redraws_ = 0;
};

// True when two terminal settings agree in every flag, the speeds and the
// control characters.
bool SameTermios(const termios& a, const termios& b);
// A readable account of where two settings differ (for failure output).
std::string TermiosDifference(const termios& a, const termios& b);

}  // namespace tolma::pty
