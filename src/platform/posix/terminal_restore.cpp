#include "platform/posix/terminal_restore.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

#include "files/work_file_guard.h"
#include "platform/posix/portable_calls.h"

namespace tolma::terminal {

namespace {

// The program draws on the terminal's alternate screen, as full-screen
// programs do, so the user's own screen (the shell's lines, in the
// terminal's own colours) is there again when the program hands it back.
constexpr char kTakeScreen[] = "\x1b[?1049h";
// Pen reset on the program's screen, back to the user's, pen reset again
// (going back restores the pen saved on the way in) and the cursor shown:
// what a shell expects after any program.
constexpr char kHandBackScreen[] = "\x1b[0m\x1b[?1049l\x1b[0m\x1b[?25h";

struct SavedTerminal {
    int fd = -1;     // where the settings are set
    int outFd = -1;  // where the sequences go
    termios saved{};
    termios raw{};
    volatile sig_atomic_t rawActive = 0;
    // Raw mode is what the program wants now (it is off while a child has
    // the terminal), to be taken again after a stop.
    volatile sig_atomic_t rawWanted = 0;
    volatile sig_atomic_t redrawRequested = 0;
    volatile sig_atomic_t resizeRequested = 0;
    int wakeRead = -1, wakeWrite = -1;
    volatile sig_atomic_t runningChild = 0;
    // The program's screen is up: the terminal shows its alternate screen.
    volatile sig_atomic_t screenTaken = 0;
    bool hooksInstalled = false;
    std::terminate_handler previousTerminate = nullptr;
};

SavedTerminal terminalState;

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

void WriteAll(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(terminalState.outFd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

void TakeScreen() {
    if (terminalState.screenTaken) return;
    WriteAll(kTakeScreen, sizeof kTakeScreen - 1);
    terminalState.screenTaken = 1;
}

void HandBackScreen() {
    if (!terminalState.screenTaken) return;
    terminalState.screenTaken = 0;
    WriteAll(kHandBackScreen, sizeof kHandBackScreen - 1);
}

// Raw mode and the program's screen, taken again after a stop.
void TakeTerminalAgain() {
    ::tcsetattr(terminalState.fd, TCSADRAIN, &terminalState.raw);
    TakeScreen();
    terminalState.rawActive = 1;
    terminalState.rawWanted = 1;
}

// Re-raises a signal with its default action, now that the terminal is
// restored, so the process ends (or stops) as the signal means.
void RaiseWithDefault(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    ::sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    ::raise(signal);
}

// Passes the signal on to the child being waited for and waits for its end;
// one that has not ended after two seconds is killed.
void EndRunningChild(int signal) {
    pid_t child = terminalState.runningChild;
    if (child <= 0) return;
    ::kill(child, signal);
    for (int tick = 0; tick < 200; ++tick) {
        pid_t ended = ::waitpid(child, nullptr, WNOHANG);
        if (ended == child || (ended < 0 && errno != EINTR)) return;
        timespec pause{0, 10 * 1000 * 1000};
        ::nanosleep(&pause, nullptr);
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void OnEndingSignal(int signal) {
    int savedErrno = errno;
    EndRunningChild(signal);
    Restore();
    RestoreGuardedWorkFile();
    RaiseWithDefault(signal);
    errno = savedErrno;
}

void InstallHandler(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void Wake() {
    if (terminalState.wakeWrite < 0) return;
    char byte = 1;
    while (::write(terminalState.wakeWrite, &byte, 1) < 0 && errno == EINTR) {
    }
}

// Continued after a stop, whoever stopped the program (SIGTSTP or SIGSTOP):
// the terminal gets the program's mode again and the screen is drawn anew
// at once, since the shell has written over it.
void OnContinue(int) {
    int savedErrno = errno;
    // A shell sets its own mode when a job stops, so raw mode is set again
    // even where the program never left it (SIGSTOP).
    if (terminalState.rawWanted || terminalState.rawActive) TakeTerminalAgain();
    terminalState.redrawRequested = 1;
    Wake();
    errno = savedErrno;
}

void OnResize(int) {
    int savedErrno = errno;
    terminalState.resizeRequested = 1;
    Wake();
    errno = savedErrno;
}

// A stop (Ctrl-Z, which the backend turns into SIGTSTP for its process
// group, or SIGTSTP from outside): the shell gets its normal terminal and
// screen while the program is stopped, and the program takes them back and
// redraws when it is continued.
void OnStop(int signal) {
    int savedErrno = errno;
    bool wasRaw = terminalState.rawActive;
    Restore();
    RaiseWithDefault(signal);
    // Continued.
    InstallHandler(SIGTSTP, OnStop);
    if (wasRaw) {
        TakeTerminalAgain();
        terminalState.redrawRequested = 1;
    }
    Wake();
    errno = savedErrno;
}

void RestoreAtExit() {
    Restore();
}

void RestoreOnTerminate() {
    Restore();
    if (terminalState.previousTerminate) terminalState.previousTerminate();
    std::abort();
}

}  // namespace

void Remember(int inFd, int outFd, const termios& saved, const termios& raw) {
    terminalState.fd = inFd;
    terminalState.outFd = outFd;
    terminalState.saved = saved;
    terminalState.raw = raw;
    if (terminalState.hooksInstalled) return;
    terminalState.hooksInstalled = true;
    for (int signal : kEndingSignals) {
        struct sigaction current {};
        ::sigaction(signal, nullptr, &current);
        // A signal the caller chose to ignore (nohup) stays ignored.
        if (current.sa_handler == SIG_IGN) continue;
        InstallHandler(signal, OnEndingSignal);
    }
    InstallHandler(SIGTSTP, OnStop);
    InstallHandler(SIGCONT, OnContinue);
    InstallHandler(SIGWINCH, OnResize);
    int wake[2];
    if (platform::MakePipe(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
        terminalState.wakeRead = wake[0];
        terminalState.wakeWrite = wake[1];
    }
    std::atexit(RestoreAtExit);
    terminalState.previousTerminate = std::set_terminate(RestoreOnTerminate);
}

void SetRunningChild(pid_t child) {
    terminalState.runningChild = child;
}

void EnterRaw() {
    terminalState.rawWanted = 1;
    ::tcsetattr(terminalState.fd, TCSADRAIN, &terminalState.raw);
    TakeScreen();
    terminalState.rawActive = 1;
}

void LeaveRaw() {
    terminalState.rawWanted = 0;
    terminalState.rawActive = 0;
    HandBackScreen();
    ::tcsetattr(terminalState.fd, TCSADRAIN, &terminalState.saved);
}

void Restore() {
    if (!terminalState.rawActive) return;
    terminalState.rawActive = 0;
    terminalState.rawWanted = 0;
    HandBackScreen();
    ::tcsetattr(terminalState.fd, TCSADRAIN, &terminalState.saved);
}

bool TakeResizeRequest() {
    if (!terminalState.resizeRequested) return false;
    terminalState.resizeRequested = 0;
    return true;
}

int WakeFd() {
    return terminalState.wakeRead;
}

void DrainWake() {
    char buffer[64];
    while (terminalState.wakeRead >= 0 &&
           ::read(terminalState.wakeRead, buffer, sizeof buffer) > 0) {
    }
}

bool TakeRedrawRequest() {
    if (!terminalState.redrawRequested) return false;
    terminalState.redrawRequested = 0;
    return true;
}

}  // namespace tolma::terminal
