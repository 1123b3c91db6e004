#include "console/posix/terminal_backend.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "console/platform.h"
#include "console/posix/key_decoder.h"
#include "console/posix/terminal_restore.h"
#include "console/run_time_error.h"
#include "console/screen.h"

namespace tolma {

namespace {

// How long the terminal gets to answer where its cursor is after a child.
constexpr int kCursorReportTimeoutMs = 500;
// More bells than this in one go would only hold the program up.
constexpr int kMaxBellsAtOnce = 3;

[[noreturn]] void NoScreen(const std::string& why) {
    std::fprintf(stderr, "tolma: %s\n", why.c_str());
    std::fflush(stderr);
    throw ProgramExit{kNoScreenExitCode};
}

// The terminal must be both where keys come from and where the screen goes.
void CheckTerminal(int fd) {
    if (!::isatty(fd) || !::isatty(STDOUT_FILENO))
        NoScreen("standard input and output must be a terminal; TOLMA is a full-screen program");
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return;
    // Some terminals (serial lines) report no size at all: assume they fit.
    if (size.ws_col == 0 && size.ws_row == 0) return;
    if (size.ws_col < Screen::kWidth || size.ws_row < Screen::kHeight)
        NoScreen("the terminal is " + std::to_string(size.ws_col) + " x " +
                 std::to_string(size.ws_row) +
                 " characters; TOLMA needs at least 80 x 25. Enlarge the window and start again.");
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

// The child's end as a 16-bit status: the exit code, or 256 + the signal
// for a program ended by a signal (the "break" kind of end).
std::uint16_t StatusOf(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) return static_cast<std::uint16_t>(256 + WTERMSIG(waitStatus));
    return static_cast<std::uint16_t>(WEXITSTATUS(waitStatus) & 0xFF);
}

// In the child, between fork and exec: default signal actions (ignored ones
// would be inherited), nothing blocked, then exec; on failure errno goes
// back through the pipe. Only async-signal-safe calls.
[[noreturn]] void ExecChild(const char* path, char* const* argv, int errorPipe) {
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE}) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(signal, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(path, argv);
    int error = errno;
    while (::write(errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

// Ignores SIGINT and SIGQUIT for a scope: a Ctrl-C typed to the child
// reaches the whole foreground group, and is the child's business.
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

ChildResult StartAndWait(const std::string& path, const std::vector<std::string>& args) {
    std::vector<std::string> strings;
    strings.reserve(args.size() + 1);
    strings.push_back(path);
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);

    ChildResult result;
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        result.startError = DosErrorNumber(errno, IoDirection::Read);
        return result;
    }
    // The ending signals wait until the child is on record, so none can
    // slip in between its start and the record (the child unblocks them).
    sigset_t ending, previous;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &ending, &previous);
    pid_t pid = ::fork();
    if (pid == 0) ExecChild(path.c_str(), argv.data(), errorPipe[1]);
    int forkError = errno;
    if (pid > 0) terminal::SetRunningChild(pid);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::close(errorPipe[1]);
    if (pid < 0) {
        ::close(errorPipe[0]);
        result.startError = DosErrorNumber(forkError, IoDirection::Read);
        return result;
    }
    int execError = 0;
    ssize_t got;
    while ((got = ::read(errorPipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    int waitStatus = 0;
    while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    terminal::SetRunningChild(0);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        result.startError = DosErrorNumber(execError, IoDirection::Read);
        return result;
    }
    result.started = true;
    result.status = StatusOf(waitStatus);
    return result;
}

}  // namespace

TerminalBackend::TerminalBackend(int fd) : fd_(fd) {
    CheckTerminal(fd);
    if (::tcgetattr(fd, &saved_) != 0) NoScreen("cannot read the terminal's settings");
    terminal::Remember(fd, STDOUT_FILENO, saved_, RawFrom(saved_));
    terminal::EnterRaw();
    shadow_.Forget();
}

TerminalBackend::~TerminalBackend() {
    Flush();
    terminal::Restore();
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

void TerminalBackend::TakeRedrawRequest() {
    if (terminal::TakeRedrawRequest()) shadow_.Forget();
}

void TerminalBackend::Present(Screen& screen) {
    TakeRedrawRequest();
    if (firstPresent_) {
        // The program's screen starts clean, as a PC screen would; what lies
        // beyond 80 x 25 on a larger terminal is cleared with it.
        Send("\x1b[0m\x1b[H\x1b[2J");
        firstPresent_ = false;
    }
    Send(RenderChanges(shadow_, screen));
    int bells = screen.TakeBells();
    if (bells > kMaxBellsAtOnce) bells = kMaxBellsAtOnce;
    Send(std::string(static_cast<std::size_t>(bells), '\a'));
    Flush();
}

bool TerminalBackend::ReadInput(int timeoutMs) {
    if (terminalGone_) return false;
    pollfd wait{fd_, POLLIN, 0};
    int ready;
    while ((ready = ::poll(&wait, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (ready <= 0) return true;
    char buffer[256];
    ssize_t n;
    while ((n = ::read(fd_, buffer, sizeof buffer)) < 0 && errno == EINTR) {
    }
    if (n <= 0) {
        terminalGone_ = true;
        return false;
    }
    input_.append(buffer, static_cast<std::size_t>(n));
    lastInputTick_ = MonotonicMs();
    return true;
}

void TerminalBackend::DecodeInput(bool timedOut) {
    while (!input_.empty()) {
        DecodedKey key = DecodeKey(input_, timedOut);
        if (key.status == DecodedKey::Status::Partial) return;
        if (key.status == DecodedKey::Status::Key) {
            keys_.push_back(key.character);
            if (key.character == 0) keys_.push_back(key.scanCode);
        }
        input_.erase(0, key.length);
    }
}

bool TerminalBackend::WaitForKey(int timeoutMs) {
    std::uint32_t start = MonotonicMs();
    for (;;) {
        DecodeInput(false);
        if (!input_.empty() && static_cast<int>(MonotonicMs() - lastInputTick_) >= kEscTimeoutMs)
            DecodeInput(true);
        if (!keys_.empty()) return true;
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            int elapsed = static_cast<int>(MonotonicMs() - start);
            if (elapsed >= timeoutMs) return false;
            wait = timeoutMs - elapsed;
        }
        // A partial key is settled once the rest has had its time to come.
        if (!input_.empty()) {
            int left = kEscTimeoutMs - static_cast<int>(MonotonicMs() - lastInputTick_);
            if (left < 1) left = 1;
            if (wait < 0 || left < wait) wait = left;
        }
        if (!ReadInput(wait)) return false;
    }
}

int TerminalBackend::ReadKey() {
    Flush();
    // The terminal hung up: nobody can answer any more, so the run ends as
    // Ctrl-Break ends it.
    if (!WaitForKey(-1)) return kCtrlBreak;
    int key = keys_.front();
    keys_.pop_front();
    return key;
}

bool TerminalBackend::KeyPressed() {
    Flush();
    if (!keys_.empty()) return true;
    ReadInput(0);
    // Bytes of a key that has begun: it is settled within the ESC timeout.
    return WaitForKey(input_.empty() ? 0 : kEscTimeoutMs);
}

void TerminalBackend::Delay(int milliseconds) {
    Flush();
    if (milliseconds <= 0) return;
    timespec left{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

bool TerminalBackend::ReadCursorBack(int& column, int& row) {
    Send("\x1b[6n");
    Flush();
    std::uint32_t start = MonotonicMs();
    for (;;) {
        std::size_t length = 0;
        std::size_t at = FindCursorReport(input_, length, row, column);
        if (at != std::string::npos) {
            // Keys typed around the answer stay for the program.
            input_.erase(at, length);
            return true;
        }
        int left = kCursorReportTimeoutMs - static_cast<int>(MonotonicMs() - start);
        if (left <= 0 || !ReadInput(left)) return false;
    }
}

ChildResult TerminalBackend::RunProgram(const std::string& path,
                                        const std::vector<std::string>& args, Screen& screen) {
    Present(screen);
    // The child starts with the terminal's normal pen and a visible cursor,
    // at the model's cursor, in the terminal's normal mode.
    Send("\x1b[0m\x1b[?25h");
    Flush();
    terminal::LeaveRaw();
    ChildResult result;
    {
        BreakSetAside setAside;
        result = StartAndWait(path, args);
    }
    terminal::EnterRaw();
    int column = 0, row = 0;
    if (ReadCursorBack(column, row)) {
        screen.PlaceCursorAbsolute(column, row);
        bool inside = column >= 1 && column <= Screen::kWidth && row >= 1 && row <= Screen::kHeight;
        shadow_.ChildDrew(inside ? column : 0, inside ? row : 0);
    } else {
        // No answer: the model's cursor stands, the terminal's is unknown.
        shadow_.ChildDrew(0, 0);
    }
    // What the child printed stays on the terminal until drawn over: from
    // now on every cell the program writes is sent, whatever it held before.
    screen.ForgetWritten();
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
