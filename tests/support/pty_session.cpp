#include "support/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tolma::pty {

namespace {

long long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// libvterm's palette index (ANSI order: red in bit 0) to a PC colour
// number (blue in bit 0).
int PcColour(const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (!VTERM_COLOR_IS_INDEXED(&colour) || colour.indexed.idx > 15) return -2;
    int ansi = colour.indexed.idx;
    return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2) | (ansi & 8);
}

void AppendUtf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The environment for the child: the inherited one with the test's values
// put in (built before fork, so the child only calls exec).
std::vector<std::string> ChildEnvironment(const PtyOptions& options) {
    std::vector<std::pair<std::string, std::string>> wanted = options.environment;
    bool hasTerm = false;
    for (const auto& [name, value] : wanted) hasTerm = hasTerm || name == "TERM";
    if (!hasTerm) wanted.emplace_back("TERM", "xterm");
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const auto& pair : wanted) replaced = replaced || pair.first == name;
        if (!replaced) result.push_back(text);
    }
    for (const auto& [name, value] : wanted) result.push_back(name + "=" + value);
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

// The emulator's callbacks into the session.
struct PtySessionCallbacks {
    static void Output(const char* bytes, size_t size, void* user) {
        // The terminal's answers (cursor position reports) go back to the program.
        auto* session = static_cast<PtySession*>(user);
        if (!session->answersQueries_) return;
        while (size > 0) {
            ssize_t n = ::write(session->master_, bytes, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            bytes += n;
            size -= static_cast<size_t>(n);
        }
    }
    static int SetTermProp(VTermProp prop, VTermValue* value, void* user) {
        if (prop == VTERM_PROP_CURSORVISIBLE)
            static_cast<PtySession*>(user)->cursorVisible_ = value->boolean;
        return 1;
    }
    static int Damage(VTermRect, void* user) {
        ++static_cast<PtySession*>(user)->redraws_;
        return 1;
    }
    static int Bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
};

namespace {
VTermScreenCallbacks screenCallbacks = {
    PtySessionCallbacks::Damage,       // damage
    nullptr,                           // moverect
    nullptr,                           // movecursor
    PtySessionCallbacks::SetTermProp,  // settermprop
    PtySessionCallbacks::Bell,         // bell
    nullptr,                           // resize
    nullptr,                           // sb_pushline
    nullptr,                           // sb_popline
};
}  // namespace

namespace {

// The mode a shell leaves a terminal in.
void SetSaneMode(int fd) {
    termios mode{};
    ::tcgetattr(fd, &mode);
    mode.c_iflag |= ICRNL | IXON;
    mode.c_oflag |= OPOST | ONLCR;
    mode.c_lflag |= ICANON | ECHO | ISIG | IEXTEN | ECHOE | ECHOK;
    mode.c_cc[VINTR] = 3;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    ::tcsetattr(fd, TCSANOW, &mode);
}

void WriteAll(int fd, const void* data, std::size_t size) {
    const char* at = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool ReadFully(int fd, void* data, std::size_t size) {
    char* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, at, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the terminal `slaveName` the calling process's controlling terminal
// and its standard input, output and error, in a session of its own.
void TakeTerminal(const char* slaveName) {
    ::setsid();
    int slave = ::open(slaveName, O_RDWR);
    if (slave < 0) ::_exit(126);
    ::ioctl(slave, TIOCSCTTY, 0);
    ::dup2(slave, 0);
    ::dup2(slave, 1);
    ::dup2(slave, 2);
    if (slave > 2) ::close(slave);
}

// In the child: starts the program, or reports why it could not start on
// `failureFd` (closed on exec, so a successful start reports nothing).
[[noreturn]] void ExecProgram(const PtyOptions& options, char** argv, char** envp, int failureFd) {
    int error = 0;
    if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
        error = errno;
    if (!error) {
        // Signals the test process ignores or blocks must not reach the
        // program so.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGTTOU, SIGTTIN, SIGTSTP})
            ::signal(sig, SIG_DFL);
        if (options.beforeExec) options.beforeExec();
        ::execvpe(argv[0], argv, envp);
        error = errno;
    }
    WriteAll(failureFd, &error, sizeof error);
    ::_exit(127);
}

// The stand-in shell, the session leader: starts the program as its
// foreground job, tells the test the job's process id on `info`, says when
// the job has ended (leaving it unreaped, so its process id and group stay
// its own), and on the test's word on `release` kills what the job left
// behind and hands over the job's wait status.
[[noreturn]] void RunShell(const PtyOptions& options, const char* slaveName, char** argv,
                           char** envp, int infoPipe, int releasePipe, int failurePipe) {
    TakeTerminal(slaveName);
    // This process does not exec, and other threads of the test may have
    // their own terminals open: nothing but its own descriptors may stay, or
    // those terminals would not see their programs end.
    const int info = 3, release = 4, failure = 5;
    int keptInfo = ::fcntl(infoPipe, F_DUPFD_CLOEXEC, 10);
    int keptRelease = ::fcntl(releasePipe, F_DUPFD_CLOEXEC, 10);
    int keptFailure = ::fcntl(failurePipe, F_DUPFD_CLOEXEC, 10);
    ::dup3(keptInfo, info, O_CLOEXEC);
    ::dup3(keptRelease, release, O_CLOEXEC);
    ::dup3(keptFailure, failure, O_CLOEXEC);
    ::syscall(SYS_close_range, 6u, ~0u, 0u);
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    pid_t job = ::fork();
    if (job == 0) {
        // Also here, so the job is in the foreground before it starts.
        ::setpgid(0, 0);
        ::tcsetpgrp(0, ::getpid());
        ExecProgram(options, argv, envp, failure);
    }
    ::close(failure);
    if (job < 0) ::_exit(126);
    ::setpgid(job, job);
    ::tcsetpgrp(0, job);
    WriteAll(info, &job, sizeof job);
    siginfo_t ended{};
    while (::waitid(P_PID, static_cast<id_t>(job), &ended, WEXITED | WNOWAIT) != 0 &&
           errno == EINTR) {
    }
    char byte = 'e';
    WriteAll(info, &byte, 1);
    while (::read(release, &byte, 1) < 0 && errno == EINTR) {
    }
    ::kill(-job, SIGKILL);
    int status = 0;
    ::waitpid(job, &status, 0);
    WriteAll(info, &status, sizeof status);
    ::_exit(0);
}

ExitStatus StatusOf(int waitStatus) {
    ExitStatus status;
    status.finished = true;
    if (WIFEXITED(waitStatus)) {
        status.exited = true;
        status.code = WEXITSTATUS(waitStatus);
    } else if (WIFSIGNALED(waitStatus)) {
        status.signal = WTERMSIG(waitStatus);
    }
    return status;
}

}  // namespace

PtySession::PtySession(const PtyOptions& options)
    : answersQueries_(options.answersQueries), lingerMs_(options.lingerMs) {
    if (options.argv.empty()) throw std::runtime_error("PtySession: no program given");
    std::vector<std::string> argvStrings = options.argv;
    std::vector<char*> argv = Pointers(argvStrings);
    std::vector<std::string> envStrings = ChildEnvironment(options);
    std::vector<char*> envp = Pointers(envStrings);

    // Every descriptor is closed on exec: parallel sessions must not hold
    // one another's terminals open.
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char slavePath[128];
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0 ||
        ::ptsname_r(master_, slavePath, sizeof slavePath) != 0) {
        int error = errno;
        if (master_ >= 0) ::close(master_);
        master_ = -1;
        throw std::runtime_error(std::string("no pseudo-terminal: ") + std::strerror(error));
    }
    const std::string slaveName = slavePath;
    winsize size{};
    size.ws_col = static_cast<unsigned short>(options.columns);
    size.ws_row = static_cast<unsigned short>(options.rows);
    ::ioctl(master_, TIOCSWINSZ, &size);
    if (options.asJob) {
        watch_ = ::open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        SetSaneMode(watch_);
    }
    ::tcgetattr(master_, &initialTermios_);

    if (options.asJob)
        StartAsJob(options, slaveName, argv, envp);
    else
        StartDirect(options, slaveName, argv, envp);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);

    vt_ = vterm_new(options.rows, options.columns);
    vterm_set_utf8(vt_, 1);
    vterm_output_set_callback(vt_, PtySessionCallbacks::Output, this);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &screenCallbacks, this);
    // A full-screen program's alternate screen is a screen of its own, as
    // on a real terminal: what it leaves on the user's screen is what a
    // test reads after its end.
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
}

void PtySession::StartDirect(const PtyOptions& options, const std::string& slaveName,
                             std::vector<char*>& argv, std::vector<char*>& envp) {
    int failure[2];
    if (::pipe2(failure, O_CLOEXEC) != 0) throw std::runtime_error("PtySession: pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (pid_ == 0) {
        TakeTerminal(slaveName.c_str());
        ExecProgram(options, argv.data(), envp.data(), failure[1]);
    }
    ::close(failure[1]);
    int error = 0;
    bool failed = ReadFully(failure[0], &error, sizeof error);
    ::close(failure[0]);
    if (failed) {
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        ::close(master_);
        master_ = -1;
        throw std::runtime_error("cannot start " + options.argv[0] + ": " + std::strerror(error));
    }
}

void PtySession::StartAsJob(const PtyOptions& options, const std::string& slaveName,
                            std::vector<char*>& argv, std::vector<char*>& envp) {
    int info[2], release[2], failure[2];
    if (::pipe2(info, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0 ||
        ::pipe2(failure, O_CLOEXEC) != 0)
        throw std::runtime_error("PtySession: pipe failed");
    shell_ = ::fork();
    if (shell_ < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
    if (shell_ == 0)
        RunShell(options, slaveName.c_str(), argv.data(), envp.data(), info[1], release[0],
                 failure[1]);
    ::close(info[1]);
    ::close(release[0]);
    ::close(failure[1]);
    jobInfo_ = info[0];
    jobRelease_ = release[1];
    if (!ReadFully(jobInfo_, &pid_, sizeof pid_)) pid_ = -1;
    int error = 0;
    bool failed = ReadFully(failure[0], &error, sizeof error);
    ::close(failure[0]);
    if (pid_ < 0 || failed) {
        // The shell still waits for its word; the job has ended or never was.
        CollectJob();
        pid_ = -1;
        throw std::runtime_error("cannot start " + options.argv[0] + ": " +
                                 std::strerror(failed ? error : ECHILD));
    }
}

PtySession::~PtySession() {
    if (shell_ > 0) {
        if (!status_.finished) {
            if (!jobEnded_ && pid_ > 0) ::kill(-pid_, SIGKILL);
            lingerMs_ = 0;
            CollectJob();
        }
    } else if (pid_ > 0 && !status_.finished) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (watch_ >= 0) ::close(watch_);
    if (master_ >= 0) ::close(master_);
    if (vt_) vterm_free(vt_);
}

void PtySession::SendKeys(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(master_, bytes.data(), bytes.size());
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
            Pump(10);
            continue;
        }
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void PtySession::SendSignal(int signal) {
    if (pid_ > 0 && !status_.finished) ::kill(pid_, signal);
}

void PtySession::Kill() {
    if (pid_ <= 0 || status_.finished) return;
    // A job is not reaped before the shell's word, so its group is still its own.
    ::kill(shell_ > 0 ? -pid_ : pid_, SIGKILL);
}

void PtySession::Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    vterm_set_size(vt_, rows, columns);
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::DrawAsAnotherProgram(std::string_view bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    ++changes_;
}

namespace {

// How many bytes at the end of `bytes` begin a UTF-8 sequence that is not
// complete yet.
std::size_t IncompleteUtf8Tail(const std::string& bytes) {
    std::size_t n = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
        auto c = static_cast<unsigned char>(bytes[n - back]);
        if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        std::size_t length = (c & 0xE0) == 0xC0   ? 2
                             : (c & 0xF0) == 0xE0 ? 3
                             : (c & 0xF8) == 0xF0 ? 4
                                                  : 1;
        return length > back ? back : 0;
    }
    return 0;
}

}  // namespace

void PtySession::Feed(const char* bytes, std::size_t size) {
    output_.append(bytes, size);
    // libvterm shows a replacement character when a UTF-8 sequence is split
    // across two writes, so the start of an unfinished one waits for the rest.
    pendingUtf8_.append(bytes, size);
    std::size_t hold = IncompleteUtf8Tail(pendingUtf8_);
    vterm_input_write(vt_, pendingUtf8_.data(), pendingUtf8_.size() - hold);
    pendingUtf8_.erase(0, pendingUtf8_.size() - hold);
    ++changes_;
}

bool PtySession::ReadOnce(int timeoutMs) {
    pollfd wait{master_, POLLIN, 0};
    if (::poll(&wait, 1, timeoutMs) <= 0) return false;
    char buffer[4096];
    ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        // EIO once the program and its children closed the terminal: the
        // poll answers at once from now on, so wait here instead of spinning.
        if (timeoutMs > 0)
            ::usleep(static_cast<useconds_t>((timeoutMs < 20 ? timeoutMs : 20) * 1000));
        return false;
    }
    Feed(buffer, static_cast<std::size_t>(n));
    return true;
}

void PtySession::Pump(int milliseconds) {
    long long end = NowMs() + milliseconds;
    for (long long now = NowMs(); now < end; now = NowMs()) ReadOnce(static_cast<int>(end - now));
    while (ReadOnce(0)) {
    }
}

bool PtySession::WaitUntil(const std::function<bool()>& done, int timeoutMs) {
    long long end = NowMs() + timeoutMs;
    for (;;) {
        while (ReadOnce(0)) {
        }
        if (done()) return true;
        long long left = end - NowMs();
        if (left <= 0) return false;
        ReadOnce(static_cast<int>(left < 20 ? left : 20));
    }
}

bool PtySession::WaitForText(std::string_view text, int timeoutMs) {
    return WaitUntil([&] { return ScreenText().find(text) != std::string::npos; }, timeoutMs);
}

void PtySession::WaitForQuiet(int quietMs, int timeoutMs) {
    long long end = NowMs() + timeoutMs;
    while (NowMs() < end) {
        std::size_t before = changes_;
        Pump(quietMs);
        if (changes_ == before) return;
    }
}

void PtySession::ReapIfDone(int flags) {
    if (pid_ <= 0 || status_.finished) return;
    int waitStatus = 0;
    pid_t got;
    while ((got = ::waitpid(pid_, &waitStatus, flags)) < 0 && errno == EINTR) {
    }
    if (got == pid_) status_ = StatusOf(waitStatus);
}

bool PtySession::Running() {
    if (shell_ < 0) {
        ReapIfDone(WNOHANG);
        return !status_.finished;
    }
    if (status_.finished || jobEnded_) return false;
    pollfd said{jobInfo_, POLLIN, 0};
    if (::poll(&said, 1, 0) > 0) {
        // The shell's word, or the shell itself gone.
        char byte = 0;
        ReadFully(jobInfo_, &byte, 1);
        jobEnded_ = true;
    }
    return !jobEnded_;
}

void PtySession::CollectJob() {
    if (status_.finished || shell_ < 0) return;
    // What the program left running has its time, then the shell ends the
    // job's group and hands over the status.
    if (lingerMs_ > 0 && master_ >= 0 && vt_) Pump(lingerMs_);
    if (!jobEnded_ && pid_ > 0) {
        char byte = 0;
        ReadFully(jobInfo_, &byte, 1);
        jobEnded_ = true;
    }
    char go = 'g';
    WriteAll(jobRelease_, &go, 1);
    int waitStatus = 0;
    bool told = ReadFully(jobInfo_, &waitStatus, sizeof waitStatus);
    ::waitpid(shell_, nullptr, 0);
    ::close(jobInfo_);
    ::close(jobRelease_);
    jobInfo_ = jobRelease_ = -1;
    status_ = told ? StatusOf(waitStatus) : ExitStatus{.finished = true};
}

ExitStatus PtySession::WaitForExit(int timeoutMs) {
    WaitUntil([&] { return !Running(); }, timeoutMs);
    if (jobEnded_) CollectJob();
    if (status_.finished) Pump(20);  // what was still on its way
    return status_;
}

std::string PtySession::CellText(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    std::string text;
    if (cell.chars[0] == 0) return " ";
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        AppendUtf8(text, cell.chars[i]);
    return text;
}

std::string PtySession::Text(int column, int row, int length) const {
    std::string text;
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    for (int c = column; c < column + length && c <= columns; ++c) text += CellText(c, row);
    return text;
}

std::string PtySession::RowText(int row) const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    return Text(1, row, columns);
}

std::string PtySession::ScreenText() const {
    int rows = 0, columns = 0;
    vterm_get_size(vt_, &rows, &columns);
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        std::string line = RowText(row);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += line;
        text += '\n';
    }
    return text;
}

int PtySession::CellForeground(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return PcColour(cell.fg, true);
}

int PtySession::CellBackground(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return PcColour(cell.bg, false);
}

bool PtySession::CellBlinks(int column, int row) const {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return cell.attrs.blink;
}

int PtySession::CursorColumn() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.col + 1;
}

int PtySession::CursorRow() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return pos.row + 1;
}

termios PtySession::CurrentTermios() const {
    termios now{};
    ::tcgetattr(watch_ >= 0 ? watch_ : master_, &now);
    return now;
}

bool SameTermios(const termios& a, const termios& b) {
    return TermiosDifference(a, b).empty();
}

std::string TermiosDifference(const termios& a, const termios& b) {
    std::string difference;
    auto flag = [&](const char* name, tcflag_t x, tcflag_t y) {
        if (x != y)
            difference +=
                std::string(name) + " " + std::to_string(x) + " vs " + std::to_string(y) + "; ";
    };
    flag("c_iflag", a.c_iflag, b.c_iflag);
    flag("c_oflag", a.c_oflag, b.c_oflag);
    flag("c_cflag", a.c_cflag, b.c_cflag);
    flag("c_lflag", a.c_lflag, b.c_lflag);
    if (cfgetispeed(&a) != cfgetispeed(&b) || cfgetospeed(&a) != cfgetospeed(&b))
        difference += "speed; ";
    for (int i = 0; i < NCCS; ++i)
        if (a.c_cc[i] != b.c_cc[i]) difference += "c_cc[" + std::to_string(i) + "]; ";
    return difference;
}

}  // namespace tolma::pty
