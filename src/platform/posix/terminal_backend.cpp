#include "platform/posix/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/run_time_error.h"
#include "console/screen.h"
#include "platform/host.h"
#include "platform/posix/child_process.h"
#include "platform/posix/child_screen.h"
#include "platform/posix/host_locale.h"
#include "platform/posix/key_decoder.h"
#include "platform/posix/terminal_restore.h"

namespace tolma {

namespace {

// How long the terminal gets to answer where its cursor is after a child
// that ran on it.
constexpr int kCursorReportTimeoutMs = 150;
// More bells than this in one go would only hold the program up.
constexpr int kMaxBellsAtOnce = 3;
// The child's screen is shown at most this often while it runs.
constexpr int kChildFrameMs = 33;
// How often a running child is looked at when it is quiet.
constexpr int kChildPollMs = 50;
// The most of the child's output one pass of the loop takes in before it
// draws and passes keys again: a child that writes without end must not
// keep the program from either (Ctrl-C must reach it).
constexpr std::size_t kChildBytesPerPass = 64 * 1024;
// How long what is left on the child's terminal is read after its end: a
// process it left behind may hold the terminal and write on.
constexpr int kChildDrainMs = 200;
// How long a terminal that was asked to resize itself gets to do so.
constexpr int kResizeRequestWaitMs = 500;

// The explicit resets after a child that had the terminal: scroll region,
// origin mode, pen, character sets (G0 ASCII, shifted in), normal keypad and
// cursor keys, then a clear screen so nothing of the child stays under the
// redraw. The cursor's visibility is sent with the redraw.
constexpr char kResetAfterChild[] = "\x1b[r\x1b[?6l\x1b[0m\x1b(B\x0f\x1b>\x1b[?1l\x1b[H\x1b[2J";

[[noreturn]] void NoScreen(const std::string& why) {
    // Named as the user started it, as a command's messages are.
    const std::string name = platform::StartedName().str();
    std::fprintf(stderr, "%s: %s\n", name.empty() ? "tolma" : name.c_str(), why.c_str());
    std::fflush(stderr);
    ExitProgram(kNoScreenExitCode);
}

// Whether a size holds the screen: 80 columns and the 24 rows every screen
// keeps what the user needs on; a terminal that reports no size at all (a
// serial line) is taken to fit.
bool Fits(const winsize& size) {
    if (size.ws_col == 0 && size.ws_row == 0) return true;
    return size.ws_col >= Screen::kWidth && size.ws_row >= kFewestRows;
}

bool TerminalSize(winsize& size) {
    size = {};
    return ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0;
}

void WriteNow(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// A terminal smaller than 80 x 24 is first asked to take the size of the
// whole screen itself (many terminals honour the window operation), then
// looked at again.
bool AskForTheSize() {
    WriteNow("\x1b[8;25;80t");
    winsize size{};
    for (int waited = 0; waited < kResizeRequestWaitMs; waited += 20) {
        timespec pause{0, 20 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
        if (TerminalSize(size) && Fits(size)) return true;
    }
    return false;
}

// Whether the terminal's kind (TERM) can place the cursor: "dumb", or no
// kind at all, is a printing terminal.
bool CursorAddressable() {
    const char* kind = std::getenv("TERM");
    return kind != nullptr && *kind != '\0' && std::strcmp(kind, "dumb") != 0;
}

// The terminal must be both where keys come from and where the screen goes,
// and able to place its cursor; checked before anything is drawn.
void CheckTerminal(int fd) {
    if (!::isatty(fd) || !::isatty(STDOUT_FILENO))
        NoScreen("standard input and output must be a terminal; TOLMA is a full-screen program");
    if (!CursorAddressable())
        NoScreen(
            "this terminal (TERM=" + std::string(std::getenv("TERM") ? std::getenv("TERM") : "") +
            ") cannot place its cursor; TOLMA is a full-screen program. Start it in a "
            "terminal such as xterm (TERM=xterm).");
    winsize size{};
    if (!TerminalSize(size) || Fits(size) || AskForTheSize()) return;
    NoScreen("the terminal is " + std::to_string(size.ws_col) + " x " +
             std::to_string(size.ws_row) +
             " characters; TOLMA needs at least 80 x 24. Enlarge the window and start again.");
}

// No echo, no line editing, no signals from keys (Ctrl-C is a key: Ctrl-Break),
// no flow control (Ctrl-S and Ctrl-Q are keys), bytes passed unchanged.
termios RawFrom(const termios& saved) {
    termios raw = saved;
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                          ICRNL | IXON | IXOFF);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

std::uint32_t MonotonicMs() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000u +
                                      static_cast<std::uint64_t>(now.tv_nsec) / 1000000u);
}

// Ignores SIGINT and SIGQUIT for a scope: a Ctrl-C typed to a child on the
// program's own terminal reaches the whole foreground group, and is the
// child's business.
class BreakSetAside {
  public:
    BreakSetAside() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGINT, &ignore, &int_);
        ::sigaction(SIGQUIT, &ignore, &quit_);
    }
    ~BreakSetAside() {
        ::sigaction(SIGINT, &int_, nullptr);
        ::sigaction(SIGQUIT, &quit_, nullptr);
    }

  private:
    struct sigaction int_ {};
    struct sigaction quit_ {};
};

// The pseudo-terminal a PGP run gets: 80 columns and the rows the user
// sees, in the settings the user's terminal had before the program took it
// (so Ctrl-C is its interrupt).
class ChildPty {
  public:
    ChildPty(const termios& settings, int rows) {
        winsize size{};
        size.ws_col = Screen::kWidth;
        size.ws_row = static_cast<unsigned short>(rows);
        termios copy = settings;
        if (::openpty(&master_, &slave_, nullptr, &copy, &size) != 0) {
            error_ = errno;
            master_ = slave_ = -1;
            return;
        }
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        const char* name = ::ptsname(master_);
        name_ = name ? name : "";
    }
    ~ChildPty() {
        CloseSlave();
        if (master_ >= 0) ::close(master_);
    }
    ChildPty(const ChildPty&) = delete;
    ChildPty& operator=(const ChildPty&) = delete;

    bool Open() const { return master_ >= 0; }
    int Error() const { return error_; }
    int Master() const { return master_; }
    int Slave() const { return slave_; }
    const std::string& Name() const { return name_; }
    // The parent's copy of the far end goes once the child holds its own,
    // so the end of every holder shows on the near end.
    void CloseSlave() {
        if (slave_ >= 0) ::close(slave_);
        slave_ = -1;
    }

  private:
    int master_ = -1, slave_ = -1, error_ = 0;
    std::string name_;
};

// Sends bytes to the child's terminal; what it does not take within a short
// wait (it reads no input) is dropped rather than holding the program up.
void WriteToChild(int master, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(master, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd wait{master, POLLOUT, 0};
            if (::poll(&wait, 1, 100) <= 0) return;
            continue;
        }
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// What a read of the child's terminal found.
enum class ChildOutput {
    AllRead,  // nothing more waiting now
    More,     // the pass's share was taken; more is waiting
    Closed,   // no writer is left on the terminal
};

// Reads what the child wrote, at most kChildBytesPerPass bytes.
ChildOutput ReadFromChild(int master, ChildScreen& child) {
    char buffer[4096];
    std::size_t taken = 0;
    while (taken < kChildBytesPerPass) {
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0) {
            child.Feed(std::string_view(buffer, static_cast<std::size_t>(n)));
            taken += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        return n < 0 && errno == EAGAIN ? ChildOutput::AllRead : ChildOutput::Closed;
    }
    return ChildOutput::More;
}

// After the child's end: what it wrote just before is still on its
// terminal, read for kChildDrainMs at most, as a process it left behind
// may go on writing there; the terminal is then closed by its owner.
void ReadWhatIsLeft(int master, ChildScreen& child) {
    const std::uint32_t start = MonotonicMs();
    while (ReadFromChild(master, child) == ChildOutput::More)
        if (static_cast<int>(MonotonicMs() - start) >= kChildDrainMs) return;
}

}  // namespace

TerminalBackend::TerminalBackend(int fd) : fd_(fd) {
    CheckTerminal(fd);
    if (::tcgetattr(fd, &saved_) != 0) NoScreen("cannot read the terminal's settings");
    TakeTerminalSize();
    terminal::Remember(fd, STDOUT_FILENO, saved_, RawFrom(saved_));
    terminal::EnterRaw();
    shadow_.Forget();
    utf8_ = HostIsUtf8();
    shadow_.glyphs = utf8_ ? cp437::GlyphForm::Utf8 : cp437::GlyphForm::SevenBit;
}

TerminalBackend::~TerminalBackend() {
    Flush();
    terminal::Restore();
}

void TerminalBackend::TakeTerminalSize() {
    winsize size{};
    TerminalSize(size);
    columns_ = size.ws_col;
    rows_ = size.ws_row;
}

int TerminalBackend::ShownRows() {
    return rows_ > 0 && rows_ < Screen::kHeight ? kFewestRows : Screen::kHeight;
}

void TerminalBackend::Leave(std::span<const std::string> closingLines) {
    Flush();
    terminal::Restore();
    // What the way out wrote, on the user's own screen in its own colours.
    std::string text;
    for (const std::string& line : closingLines) {
        for (char ch : line)
            cp437::AppendGlyph(text, static_cast<std::uint8_t>(ch), shadow_.glyphs);
        text += "\r\n";
    }
    WriteNow(text);
}

void TerminalBackend::Suspend() {
    Flush();
    // The whole process group stops, as a shell's job does, so a mail
    // reader that started the program stops with it and the shell gets the
    // terminal; the stop handler hands the terminal back first.
    ::kill(0, SIGTSTP);
    // Continued (or never stopped, where no shell has job control).
    TakeWake();
}

void TerminalBackend::TakeSuspendKeys() {
    while (keys_.TakeSuspendKey()) Suspend();
}

void TerminalBackend::Send(const std::string& bytes) {
    output_ += bytes;
}

void TerminalBackend::Flush() {
    std::size_t done = 0;
    while (done < output_.size()) {
        ssize_t n = ::write(STDOUT_FILENO, output_.data() + done, output_.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd wait{STDOUT_FILENO, POLLOUT, 0};
            ::poll(&wait, 1, 100);
            continue;
        }
        if (n <= 0) break;  // the terminal is gone: nothing can be shown
        done += static_cast<std::size_t>(n);
    }
    output_.clear();
}

void TerminalBackend::RedrawInFull() {
    // The pen, the cursor and every cell are sent again on a clean screen;
    // what lies around the view on a larger terminal is cleared with it.
    Send("\x1b[0m\x1b[H\x1b[2J");
    shadow_.Forget();
    firstPresent_ = false;
    if (lastScreen_) {
        view_ = ChooseView(*lastScreen_, columns_, rows_);
        Send(RenderChanges(shadow_, *lastScreen_, view_));
    }
    Flush();
}

// A terminal too small for the screen shows one line saying so; keys typed
// meanwhile wait in the terminal for the program, which goes on when the
// terminal is large enough again.
void TerminalBackend::WaitUntilLargeEnough() {
    winsize size{};
    while (TerminalSize(size) && !Fits(size)) {
        tooSmall_ = true;
        // Short enough for the narrowest window anyone works in.
        Send("\x1b[0m\x1b[H\x1b[2JTOLMA needs 80 x 24; the terminal is " +
             std::to_string(size.ws_col) + " x " + std::to_string(size.ws_row) + ".");
        Flush();
        pollfd wait{terminal::WakeFd(), POLLIN, 0};
        while (!terminal::TakeResizeRequest()) {
            if (wait.fd < 0) return;
            if (::poll(&wait, 1, -1) < 0 && errno != EINTR) return;
            terminal::DrainWake();
        }
    }
    tooSmall_ = false;
    TakeTerminalSize();
}

void TerminalBackend::TakeWake() {
    terminal::DrainWake();
    bool redraw = terminal::TakeRedrawRequest();
    bool resized = terminal::TakeResizeRequest();
    if (!redraw && !resized) return;
    TakeTerminalSize();
    WaitUntilLargeEnough();
    RedrawInFull();
}

void TerminalBackend::Present(Screen& screen) {
    lastScreen_ = &screen;
    TakeWake();
    if (firstPresent_) {
        // The program's screen starts clean, as a PC screen would; what lies
        // beyond 80 x 25 on a larger terminal is cleared with it.
        Send("\x1b[0m\x1b[H\x1b[2J");
        firstPresent_ = false;
    }
    view_ = ChooseView(screen, columns_, rows_);
    Send(RenderChanges(shadow_, screen, view_));
    int bells = screen.TakeBells();
    if (bells > kMaxBellsAtOnce) bells = kMaxBellsAtOnce;
    Send(std::string(static_cast<std::size_t>(bells), '\a'));
    Flush();
}

bool TerminalBackend::ReadInput(int timeoutMs) {
    if (terminalGone_) return false;
    pollfd wait[2] = {{fd_, POLLIN, 0}, {terminal::WakeFd(), POLLIN, 0}};
    int ready;
    while ((ready = ::poll(wait, 2, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return true;
    if (wait[1].revents & POLLIN) {
        // A resize or a continue while waiting for a key: redrawn at once.
        TakeWake();
        if (!(wait[0].revents & (POLLIN | POLLHUP | POLLERR))) return true;
    }
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (n <= 0) {
        terminalGone_ = true;
        return false;
    }
    keys_.AddBytes(std::string_view(buffer, static_cast<std::size_t>(n)), MonotonicMs());
    return true;
}

bool TerminalBackend::WaitForKey(int timeoutMs) {
    std::uint32_t start = MonotonicMs();
    for (;;) {
        keys_.Settle(MonotonicMs());
        TakeSuspendKeys();
        if (keys_.HasKey()) return true;
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            int elapsed = static_cast<int>(MonotonicMs() - start);
            if (elapsed >= timeoutMs) return false;
            wait = timeoutMs - elapsed;
        }
        // A partial key is settled once the rest has had its time to come.
        int left = keys_.MsUntilSettled(MonotonicMs());
        if (left > 0 && (wait < 0 || left < wait)) wait = left;
        if (!ReadInput(wait)) return false;
    }
}

int TerminalBackend::ReadKey() {
    Flush();
    // The terminal hung up: nobody can answer any more, so the run ends as
    // Ctrl-Break ends it.
    if (!WaitForKey(-1)) return kCtrlBreak;
    return keys_.TakeKey();
}

bool TerminalBackend::KeyPressed() {
    Flush();
    TakeSuspendKeys();
    if (keys_.HasKey()) return true;
    ReadInput(0);
    // Bytes of a key that has begun: it is settled within the ESC timeout.
    return WaitForKey(keys_.HasPendingBytes() ? kEscTimeoutMs : 0);
}

void TerminalBackend::Delay(int milliseconds) {
    Flush();
    std::uint32_t start = MonotonicMs();
    for (;;) {
        int left = milliseconds - static_cast<int>(MonotonicMs() - start);
        if (left <= 0) return;
        // A resize or a continue during the wait is taken at once.
        pollfd wait{terminal::WakeFd(), POLLIN, 0};
        if (::poll(&wait, wait.fd < 0 ? 0 : 1, left) > 0) TakeWake();
    }
}

bool TerminalBackend::ReadCursorBack(int& column, int& row) {
    Send("\x1b[6n");
    Flush();
    std::uint32_t start = MonotonicMs();
    for (;;) {
        // Keys typed around the answer stay for the program.
        if (keys_.TakeCursorReport(column, row)) return true;
        int left = kCursorReportTimeoutMs - static_cast<int>(MonotonicMs() - start);
        if (left <= 0 || !ReadInput(left)) return false;
    }
}

ChildResult TerminalBackend::RunProgram(std::string_view path, std::span<const std::string> args,
                                        Screen& screen) {
    Present(screen);
    // The child starts with the terminal's normal pen and a visible cursor,
    // at the model's cursor, in the terminal's normal mode.
    Send("\x1b[0m\x1b[?25h");
    Flush();
    terminal::LeaveRaw();
    ChildResult result;
    {
        BreakSetAside setAside;
        StartedChild started = StartChild(path, args);
        result = started.pid > 0 ? WaitForChild(started.pid) : started.failure;
    }
    terminal::EnterRaw();
    // The model's cursor goes where the child left the terminal's, where the
    // terminal says so; one that did not answer once is not asked again.
    int column = 0, row = 0;
    if (cursorReportWorks_ && ReadCursorBack(column, row))
        screen.PlaceCursorAbsolute(
            std::clamp(column - view_.columnOffset, 1, static_cast<int>(Screen::kWidth)),
            std::clamp(view_.ModelRow(row - view_.rowOffset), 1,
                       static_cast<int>(Screen::kHeight)));
    else
        cursorReportWorks_ = false;
    // Whatever the child left set is reset, and the screen drawn anew.
    Send(kResetAfterChild);
    Flush();
    shadow_.Forget();
    return result;
}

void TerminalBackend::PresentChild(ChildScreen& child, Screen& screen) {
    child.CopyInto(screen);
    Present(screen);
}

ChildResult TerminalBackend::PumpChild(pid_t pid, int master, ChildScreen& child, Screen& screen) {
    ChildResult result;
    std::uint32_t lastFrame = MonotonicMs();
    bool childTerminalOpen = true;
    while (!ChildEnded(pid, result)) {
        int wait = kChildPollMs;
        if (child.Changed())
            wait = std::max(0, kChildFrameMs - static_cast<int>(MonotonicMs() - lastFrame));
        pollfd fds[3] = {{childTerminalOpen ? master : -1, POLLIN, 0},
                         {terminalGone_ ? -1 : fd_, POLLIN, 0},
                         {terminal::WakeFd(), POLLIN, 0}};
        int ready = ::poll(fds, 3, wait);
        if (ready < 0 && errno != EINTR) break;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR))
            childTerminalOpen = ReadFromChild(master, child) != ChildOutput::Closed;
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[256];
            ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n > 0)
                child.Type(
                    WithoutSuspendKey(std::string_view(buffer, static_cast<std::size_t>(n))));
            else if (n == 0 || errno != EINTR)
                terminalGone_ = true;
        }
        if (fds[2].revents & POLLIN) TakeWake();
        if (child.Changed() && static_cast<int>(MonotonicMs() - lastFrame) >= kChildFrameMs) {
            PresentChild(child, screen);
            lastFrame = MonotonicMs();
        }
    }
    ReadWhatIsLeft(master, child);
    if (!result.started) result = WaitForChild(pid);
    return result;
}

ChildResult TerminalBackend::RunInScreen(std::string_view path, std::span<const std::string> args,
                                         Screen& screen) {
    Present(screen);
    // PGP's terminal has the rows the user sees, from the model's first.
    const int rows = ShownRows();
    ChildPty pty(saved_, rows);
    if (!pty.Open()) {
        ChildResult failed;
        failed.startError = DosErrorNumber(pty.Error(), IoDirection::Read);
        return failed;
    }
    ChildScreen child(utf8_, rows);
    child.Prime(screen);
    child.OnBytesForChild([&](std::string_view bytes) { WriteToChild(pty.Master(), bytes); });
    // GnuPG's pass-phrase prompt (pinentry) asks on the terminal GPG_TTY
    // names, of the kind TERM names: the child's own. LINES and COLUMNS of
    // the user's terminal would tell it a wrong size.
    ChildTerminal terminal{pty.Slave(),
                           {"GPG_TTY=" + pty.Name(), "TERM=xterm", "LINES", "COLUMNS"}};
    StartedChild started = StartChild(path, args, &terminal);
    pty.CloseSlave();
    if (started.pid <= 0) return started.failure;
    const bool cursorVisible = screen.CursorVisible();
    ChildResult result = PumpChild(started.pid, pty.Master(), child, screen);
    child.CopyInto(screen);
    // The child's cursor shape was its own: the model keeps its visibility.
    if (cursorVisible)
        screen.ShowCursor();
    else
        screen.HideCursor();
    Present(screen);
    lastChildText_ = child.Lines();
    return result;
}

DateTime TerminalBackend::Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    DateTime result;
    result.year = local.tm_year + 1900;
    result.month = local.tm_mon + 1;
    result.day = local.tm_mday;
    result.dayOfWeek = local.tm_wday;
    result.hour = local.tm_hour;
    result.minute = local.tm_min;
    result.second = local.tm_sec;
    result.hundredths = static_cast<int>(now.tv_nsec / 10000000L);
    return result;
}

std::uint32_t TerminalBackend::TickCount() {
    return MonotonicMs();
}

namespace platform {

std::unique_ptr<Backend> CreateConsoleBackend() {
    return std::make_unique<TerminalBackend>(STDIN_FILENO);
}

}  // namespace platform

}  // namespace tolma
