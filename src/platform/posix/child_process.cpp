#include "platform/posix/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/run_time_error.h"
#include "platform/posix/portable_calls.h"
#include "platform/posix/terminal_restore.h"

extern char** environ;

namespace tolma {

namespace {

// The child's end as a 16-bit status: the exit code, or 256 + the signal
// for a program ended by a signal (the "break" kind of end).
std::uint16_t StatusOf(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) return static_cast<std::uint16_t>(256 + WTERMSIG(waitStatus));
    return static_cast<std::uint16_t>(WEXITSTATUS(waitStatus) & 0xFF);
}

std::string NameOf(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

// The program's environment with the terminal's entries put over it.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    std::vector<std::string> result;
    for (char** entry = environ; entry && *entry; ++entry) {
        std::string text = *entry;
        bool replaced = false;
        for (const std::string& change : changes)
            replaced = replaced || NameOf(change) == NameOf(text);
        if (!replaced) result.push_back(std::move(text));
    }
    for (const std::string& change : changes)
        if (change.find('=') != std::string::npos) result.push_back(change);
    return result;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// In the child, between fork and exec: its own terminal if it has one,
// default signal actions (ignored ones would be inherited), nothing blocked,
// then exec; on failure errno goes back through the pipe. Only
// async-signal-safe calls.
[[noreturn]] void ExecChild(const char* path, char* const* argv, char* const* envp, int slaveFd,
                            int errorPipe) {
    if (slaveFd >= 0) {
        ::setsid();
        ::ioctl(slaveFd, TIOCSCTTY, 0);
        for (int stream = 0; stream <= 2; ++stream) ::dup2(slaveFd, stream);
        if (slaveFd > 2) ::close(slaveFd);
    }
    for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGPIPE, SIGWINCH, SIGCONT}) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        ::sigaction(signal, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execve(path, argv, envp);
    int error = errno;
    while (::write(errorPipe, &error, sizeof error) < 0 && errno == EINTR) {
    }
    ::_exit(127);
}

}  // namespace

StartedChild StartChild(std::string_view path, std::span<const std::string> args,
                        const ChildTerminal* terminal) {
    std::vector<std::string> strings;
    strings.reserve(args.size() + 1);
    strings.emplace_back(path);
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv = Pointers(strings);
    std::vector<std::string> environment =
        ChildEnvironment(terminal ? terminal->environment : std::vector<std::string>{});
    std::vector<char*> envp = Pointers(environment);

    StartedChild started;
    int errorPipe[2];
    if (platform::MakePipe(errorPipe, O_CLOEXEC) != 0) {
        started.failure.startError = DosErrorNumber(errno, IoDirection::Read);
        return started;
    }
    // The ending signals wait until the child is on record, so none can
    // slip in between its start and the record (the child unblocks them).
    sigset_t ending, previous;
    sigemptyset(&ending);
    sigaddset(&ending, SIGTERM);
    sigaddset(&ending, SIGHUP);
    ::sigprocmask(SIG_BLOCK, &ending, &previous);
    pid_t pid = ::fork();
    if (pid == 0)
        ExecChild(strings.front().c_str(), argv.data(), envp.data(),
                  terminal ? terminal->slaveFd : -1, errorPipe[1]);
    int forkError = errno;
    if (pid > 0) terminal::SetRunningChild(pid);
    ::sigprocmask(SIG_SETMASK, &previous, nullptr);
    ::close(errorPipe[1]);
    if (pid < 0) {
        ::close(errorPipe[0]);
        started.failure.startError = DosErrorNumber(forkError, IoDirection::Read);
        return started;
    }
    int execError = 0;
    ssize_t got;
    while ((got = ::read(errorPipe[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
    }
    ::close(errorPipe[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        WaitForChild(pid);
        started.failure.startError = DosErrorNumber(execError, IoDirection::Read);
        return started;
    }
    started.pid = pid;
    return started;
}

ChildResult WaitForChild(pid_t pid) {
    int waitStatus = 0;
    while (::waitpid(pid, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    terminal::SetRunningChild(0);
    ChildResult result;
    result.started = true;
    result.status = StatusOf(waitStatus);
    return result;
}

bool ChildEnded(pid_t pid, ChildResult& result) {
    int waitStatus = 0;
    pid_t ended;
    while ((ended = ::waitpid(pid, &waitStatus, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (ended != pid) return false;
    terminal::SetRunningChild(0);
    result.started = true;
    result.status = StatusOf(waitStatus);
    return true;
}

}  // namespace tolma
