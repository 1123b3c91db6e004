#include "support/pty_run.h"

#include <termios.h>
#include <time.h>

#include <cstdio>
#include <exception>
#include <optional>

#include "support/pty_session.h"

namespace tolma::pty {

namespace {

// A screen that has not changed for this long is taken as waiting for a key.
constexpr long kQuietMs = 30;

long NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The modes that tell a restored terminal from one left raw.
bool SameMode(const termios& a, const termios& b) {
    const tcflag_t lflags = ICANON | ECHO | ISIG | IEXTEN;
    const tcflag_t iflags = ICRNL | IXON;
    return (a.c_lflag & lflags) == (b.c_lflag & lflags) &&
           (a.c_iflag & iflags) == (b.c_iflag & iflags) &&
           (a.c_oflag & OPOST) == (b.c_oflag & OPOST);
}

// Types the keys of the first responder whose prompt is on `screen`; the
// prompt it answered, or null.
const Responder* Answer(const PtyRequest& request, std::vector<int>& used,
                        const std::string& screen, PtySession& session) {
    for (std::size_t i = 0; i < request.responders.size(); ++i) {
        const Responder& responder = request.responders[i];
        if (responder.times > 0 && used[i] >= responder.times) continue;
        if (screen.find(responder.onScreen) == std::string::npos) continue;
        ++used[i];
        session.SendKeys(responder.keys);
        return &responder;
    }
    return nullptr;
}

}  // namespace

void PtyRun::Type(const std::string& keys) const {
    if (session && !keys.empty()) session->SendKeys(keys);
}

PtyResult RunOnPty(const PtyRequest& request) {
    PtyResult result;
    PtyOptions options;
    options.argv = request.argv;
    options.workingDirectory = request.cwd;
    options.environment = request.env;
    options.asJob = true;
    options.lingerMs = request.lingerMs;
    std::optional<PtySession> started;
    try {
        started.emplace(options);
    } catch (const std::exception& error) {
        result.startFailed = true;
        result.screen = error.what();
        return result;
    }
    PtySession& session = *started;

    PtyRun run;
    run.pid = session.Pid();
    run.session = &session;
    const long start = NowMs();
    long lastOutput = start;
    std::size_t seenOutput = 0;
    // An answer waits until the program has drawn something after the last
    // one: a prompt still on the screen is not answered twice.
    std::size_t redrawsAtAnswer = static_cast<std::size_t>(-1);
    std::vector<int> used(request.responders.size(), 0);
    bool ended = false;
    for (;;) {
        ended = session.WaitUntil([&] { return !session.Running(); }, 10);
        const long now = NowMs();
        if (session.Output().size() != seenOutput) {
            seenOutput = session.Output().size();
            lastOutput = now;
        }
        if (ended) break;
        run.elapsedMs = now - start;
        if (run.elapsedMs > request.timeoutMs) {
            result.timedOut = true;
            break;
        }
        if (request.onTick) {
            run.screen = session.ScreenText();
            request.onTick(run);
        }
        if (now - lastOutput < kQuietMs || session.Redraws() == redrawsAtAnswer) continue;
        if (const Responder* answered = Answer(request, used, session.ScreenText(), session)) {
            result.answered.push_back(answered->onScreen);
            redrawsAtAnswer = session.Redraws();
        }
    }
    if (ended && request.onEnd) request.onEnd();
    // A program that hung is ended here, with everything in its group.
    if (!ended) session.Kill();
    ExitStatus status = session.WaitForExit(request.timeoutMs);
    if (!result.timedOut) {
        result.exited = status.exited;
        result.exitCode = status.exited ? status.code : -1;
        result.signaled = status.finished && !status.exited && status.signal != 0;
        result.signal = result.signaled ? status.signal : 0;
    }
    const termios before = session.InitialTermios();
    const termios after = session.CurrentTermios();
    result.termiosRestored = SameMode(before, after);
    if (!result.termiosRestored) {
        char change[160];
        std::snprintf(change, sizeof change, "lflag %o -> %o, iflag %o -> %o, oflag %o -> %o",
                      before.c_lflag, after.c_lflag, before.c_iflag, after.c_iflag, before.c_oflag,
                      after.c_oflag);
        result.termiosChange = change;
    }
    result.cursorVisible = session.CursorVisible();
    result.screen = session.ScreenText();
    result.output = session.Output();
    return result;
}

}  // namespace tolma::pty
