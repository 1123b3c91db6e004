#include "pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

extern char** environ;

namespace tolma::faults {

namespace {

constexpr int kRows = 25, kColumns = 80;
// A screen that has not changed for this long is taken as waiting for a key.
constexpr long kQuietMs = 30;

struct Terminal {
    VTerm* vt = nullptr;
    VTermScreen* screen = nullptr;
    int masterFd = -1;
    bool cursorVisible = true;
    // Something was drawn since the last answer.
    bool damaged = true;

    Terminal() {
        vt = vterm_new(kRows, kColumns);
        vterm_set_utf8(vt, 1);
        screen = vterm_obtain_screen(vt);
        static VTermScreenCallbacks callbacks{};
        callbacks.damage = [](VTermRect, void* user) -> int {
            static_cast<Terminal*>(user)->damaged = true;
            return 1;
        };
        callbacks.settermprop = [](VTermProp prop, VTermValue* value, void* user) -> int {
            if (prop == VTERM_PROP_CURSORVISIBLE)
                static_cast<Terminal*>(user)->cursorVisible = value->boolean;
            return 1;
        };
        vterm_screen_set_callbacks(screen, &callbacks, this);
        vterm_screen_reset(screen, 1);
        // Answers the terminal gives (cursor position reports) go back to the program.
        vterm_output_set_callback(
            vt,
            [](const char* bytes, size_t length, void* user) {
                int fd = static_cast<Terminal*>(user)->masterFd;
                while (length > 0) {
                    ssize_t n = ::write(fd, bytes, length);
                    if (n <= 0) break;
                    bytes += n;
                    length -= static_cast<size_t>(n);
                }
            },
            this);
    }
    ~Terminal() { vterm_free(vt); }

    std::string Text() const {
        std::string text;
        for (int row = 0; row < kRows; ++row) {
            std::string line;
            for (int column = 0; column < kColumns; ++column) {
                VTermScreenCell cell{};
                vterm_screen_get_cell(screen, VTermPos{row, column}, &cell);
                uint32_t c = cell.chars[0];
                if (c == 0) c = ' ';
                // The screen text is matched against ASCII prompts; other glyphs
                // stand as '?'.
                line.push_back(c < 128 ? static_cast<char>(c) : '?');
                if (cell.width > 1) column += cell.width - 1;
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            text += line;
            text += '\n';
        }
        return text;
    }
};

long Now() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The mode a shell leaves a terminal in.
termios SaneMode(int fd) {
    termios mode{};
    tcgetattr(fd, &mode);
    mode.c_iflag |= ICRNL | IXON;
    mode.c_oflag |= OPOST | ONLCR;
    mode.c_lflag |= ICANON | ECHO | ISIG | IEXTEN | ECHOE | ECHOK;
    mode.c_cc[VINTR] = 3;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &mode);
    return mode;
}

bool SameMode(const termios& a, const termios& b) {
    const tcflag_t lflags = ICANON | ECHO | ISIG | IEXTEN;
    const tcflag_t iflags = ICRNL | IXON;
    return (a.c_lflag & lflags) == (b.c_lflag & lflags) &&
           (a.c_iflag & iflags) == (b.c_iflag & iflags) &&
           (a.c_oflag & OPOST) == (b.c_oflag & OPOST);
}

// The program runs as a shell runs a job: in a process group of its own,
// in the foreground of a terminal whose session another process leads.
// (Were the program the session leader, its end would hang up the terminal
// and kill what it left running, hiding a child program that goes on.)
[[noreturn]] void StartProgram(const PtyRequest& request) {
    ::setpgid(0, 0);
    if (!request.cwd.empty() && ::chdir(request.cwd.c_str()) != 0) ::_exit(126);
    ::setenv("TERM", "xterm", 1);
    for (const auto& [name, value] : request.env) ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<char*> argv;
    for (const std::string& arg : request.argv) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // Signals the test process ignores or blocks must not reach the program so.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGTTOU, SIGTTIN, SIGTSTP})
        ::signal(sig, SIG_DFL);
    ::execve(argv[0], argv.data(), environ);
    ::_exit(127);
}

void Send(int fd, const void* data, size_t size) {
    ssize_t ignored = ::write(fd, data, size);
    (void)ignored;
}

// The session leader, as a shell: starts the program as its foreground job,
// tells the test the job's process id, says when the job has ended (leaving
// it unreaped, so its process id and group stay its own), and on the test's
// word kills what the job left behind and hands over the job's wait status.
[[noreturn]] void RunShell(const PtyRequest& request, const char* slaveName, int infoPipe,
                           int releasePipe) {
    ::setsid();
    int slave = ::open(slaveName, O_RDWR);
    if (slave < 0) ::_exit(126);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    // This process does not exec, and the test's other threads have their
    // own terminals open: nothing but its own descriptors may stay, or
    // those terminals would not see their programs end.
    const int info = 3, release = 4;
    int keptInfo = ::fcntl(infoPipe, F_DUPFD_CLOEXEC, 10);
    int keptRelease = ::fcntl(releasePipe, F_DUPFD_CLOEXEC, 10);
    ::dup2(keptInfo, info);
    ::dup2(keptRelease, release);
    ::syscall(SYS_close_range, 5u, ~0u, 0u);
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    pid_t job = ::fork();
    if (job == 0) {
        ::close(info);
        ::close(release);
        // Also here, so the job is in the foreground before it starts.
        ::setpgid(0, 0);
        ::tcsetpgrp(0, ::getpid());
        StartProgram(request);
    }
    ::setpgid(job, job);
    ::tcsetpgrp(0, job);
    Send(info, &job, sizeof job);
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(job), &ended, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    char byte = 'e';
    Send(info, &byte, 1);
    while (::read(release, &byte, 1) < 0 && errno == EINTR) {
    }
    ::kill(-job, SIGKILL);
    int status = 0;
    ::waitpid(job, &status, 0);
    Send(info, &status, sizeof status);
    ::_exit(0);
}

bool ReadFully(int fd, void* data, size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

void Feed(Terminal& terminal, PtyResult& result, const char* bytes, size_t length) {
    result.output.append(bytes, length);
    vterm_input_write(terminal.vt, bytes, length);
}

}  // namespace

void PtyRun::Type(const std::string& keys) const {
    if (masterFd >= 0 && !keys.empty()) {
        ssize_t ignored = ::write(masterFd, keys.data(), keys.size());
        (void)ignored;
    }
}

PtyResult RunOnPty(const PtyRequest& request) {
    PtyResult result;
    int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return result;
    // ptsname's buffer is shared by every thread: the sweep runs several.
    char slavePath[128];
    if (::ptsname_r(master, slavePath, sizeof slavePath) != 0) {
        ::close(master);
        return result;
    }
    std::string slaveName = slavePath;
    winsize size{};
    size.ws_row = kRows;
    size.ws_col = kColumns;
    ::ioctl(master, TIOCSWINSZ, &size);
    // The test keeps the terminal open itself, to read its mode after the run.
    int watch = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios before = SaneMode(watch);

    int info[2], release[2];
    if (::pipe2(info, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return result;
    pid_t shell = ::fork();
    if (shell == 0) {
        ::close(info[0]);
        ::close(release[1]);
        RunShell(request, slaveName.c_str(), info[1], release[0]);
    }
    ::close(info[1]);
    ::close(release[0]);
    pid_t pid = -1;
    if (!ReadFully(info[0], &pid, sizeof pid)) pid = -1;
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);

    Terminal terminal;
    terminal.masterFd = master;
    PtyRun run;
    run.pid = pid;
    run.masterFd = master;
    long start = Now(), lastOutput = start;
    std::vector<int> used(request.responders.size(), 0);
    int status = 0;
    bool done = false;
    char buffer[8192];
    while (!done) {
        pollfd fds[2] = {{master, POLLIN, 0}, {info[0], POLLIN, 0}};
        ::poll(fds, 2, 10);
        for (;;) {
            ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0) break;
            Feed(terminal, result, buffer, static_cast<size_t>(n));
            lastOutput = Now();
        }
        if (pid < 0 || (fds[1].revents & (POLLIN | POLLHUP))) {
            done = true;
            break;
        }
        long now = Now();
        run.elapsedMs = now - start;
        if (run.elapsedMs > request.timeoutMs) {
            result.timedOut = true;
            break;
        }
        if (request.onTick) {
            run.screen = terminal.Text();
            request.onTick(run);
        }
        if (now - lastOutput < kQuietMs) continue;
        // An answer waits until the program has drawn something after the
        // last one: a prompt still on the screen is not asked twice.
        if (!terminal.damaged) continue;
        std::string screen = terminal.Text();
        for (std::size_t i = 0; i < request.responders.size(); ++i) {
            const Responder& responder = request.responders[i];
            if (responder.times > 0 && used[i] >= responder.times) continue;
            if (screen.find(responder.onScreen) == std::string::npos) continue;
            ++used[i];
            run.Type(responder.keys);
            result.answered.push_back(responder.onScreen);
            terminal.damaged = false;
            break;
        }
    }
    if (done && request.onEnd) request.onEnd();
    if (done && request.lingerMs > 0) ::usleep(static_cast<useconds_t>(request.lingerMs) * 1000);
    // The shell ends the job's group (and so whatever the program left
    // running, or the program itself when it hung) and gives its status.
    // A program that hung is ended here (it is not reaped yet, so its group
    // is still its own); the shell then sees it end.
    if (!done) ::kill(-pid, SIGKILL);
    char byte = 0;
    ReadFully(info[0], &byte, 1);
    Send(release[1], &byte, 1);
    ReadFully(info[0], &status, sizeof status);
    ::waitpid(shell, nullptr, 0);
    ::close(info[0]);
    ::close(release[1]);
    // What the program wrote last is still in the terminal.
    for (;;) {
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        Feed(terminal, result, buffer, static_cast<size_t>(n));
    }
    if (!result.timedOut) {
        result.exited = WIFEXITED(status);
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.signaled = WIFSIGNALED(status);
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    termios after{};
    tcgetattr(watch, &after);
    result.termiosRestored = SameMode(before, after);
    if (!result.termiosRestored) {
        char change[160];
        std::snprintf(change, sizeof change, "lflag %o -> %o, iflag %o -> %o, oflag %o -> %o",
                      before.c_lflag, after.c_lflag, before.c_iflag, after.c_iflag, before.c_oflag,
                      after.c_oflag);
        result.termiosChange = change;
    }
    result.cursorVisible = terminal.cursorVisible;
    result.screen = terminal.Text();
    ::close(watch);
    ::close(master);
    return result;
}

}  // namespace tolma::faults
