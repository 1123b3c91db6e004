// A whole run of a real program on the pseudo-terminal harness
// (support/pty_session.h), driven by rules instead of steps: prompts are
// answered as they appear, a hook sees the screen about every 10 ms, and a
// run that hangs is ended and reported instead of holding the test up. The
// program runs as a shell's foreground job, so a child it leaves running is
// seen (and ended `lingerMs` after the program).
//
//   pty::PtyRequest request;
//   request.argv = {program, "MSG.TXT", "/S"};
//   request.cwd = dir;
//   request.responders = {{"Enter pass phrase:", "secret\r"}};
//   pty::PtyResult result = pty::RunOnPty(request);
//   EXPECT_FALSE(result.timedOut) << result.screen;
//   EXPECT_TRUE(result.termiosRestored) << result.termiosChange;
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tolma::pty {

class PtySession;

// When `onScreen` is on the screen (and the screen changed since the last
// answer), `keys` are typed.
struct Responder {
    std::string onScreen;
    std::string keys;
    int times = 0;  // how often it may answer; 0: without limit
};

struct PtyRun;

struct PtyRequest {
    std::vector<std::string> argv;  // argv[0] is the program's path
    std::string cwd;
    std::vector<std::pair<std::string, std::string>> env;  // set for the child only
    std::vector<Responder> responders;
    int timeoutMs = 15000;
    // After the program ends, how long its leftover children may go on before
    // the whole process group is killed.
    int lingerMs = 0;
    // Called about every 10 ms while the program runs (signal tests).
    std::function<void(PtyRun&)> onTick;
    // Called once when the program has ended, before `lingerMs`.
    std::function<void()> onEnd;
};

struct PtyResult {
    bool exited = false;
    int exitCode = -1;
    bool signaled = false;
    int signal = 0;
    bool timedOut = false;
    // The program could not be started (the reason is in `screen`).
    bool startFailed = false;
    // The terminal's line discipline is back in the mode it had before the run
    // (canonical input, echo, signals).
    bool termiosRestored = false;
    std::string termiosChange;  // the flags before and after, when they differ
    // The cursor was left visible.
    bool cursorVisible = true;
    std::string screen;                 // every line of text, each ended by '\n'
    std::string output;                 // every byte the program wrote
    std::vector<std::string> answered;  // the responders that fired, in order
};

// The state of a run in progress, for `onTick`.
struct PtyRun {
    pid_t pid = -1;
    long elapsedMs = 0;
    std::string screen;
    PtySession* session = nullptr;
    // Types `keys` on the terminal.
    void Type(const std::string& keys) const;
};

PtyResult RunOnPty(const PtyRequest& request);

}  // namespace tolma::pty
