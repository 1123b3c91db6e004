// Termination signals (SIGTERM, SIGHUP, SIGINT) sent to the real program,
// and Ctrl-C typed on its terminal, at each step of a message operation:
// at the prompt before PGP starts, while PGP runs (before and after it has
// written part of its result), at the error report after PGP failed, and at
// the menu after the operation. Afterwards the message holds its old or its
// new content, whole, no work file is left, the terminal is back in its
// normal mode with the cursor shown, and PGP did not go on writing after the
// program had ended.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "fault_sweep.h"
#include "fixtures.h"

namespace tolma::faults {
namespace {

enum class Step { Prompt, PgpWaiting, PgpHalfWritten, ErrorReport, MenuAfter };
// StartUpDecrypt: the start-up check finds a quoted encrypted reply, strips
// its quote prefixes and decrypts it; a signal then must leave the reply as
// it came, never the stripped copy.
enum class Operation { Sign, Encrypt, Decrypt, StartUpDecrypt };

struct SignalCase {
    Operation operation;
    Step step;
    int signal;  // 0: Ctrl-C typed on the terminal
};

const std::string kText = SampleMessage(30);

std::string Name(const SignalCase& c) {
    static const char* const operations[] = {"Sign", "Encrypt", "Decrypt", "StartUpDecrypt"};
    static const char* const steps[] = {"AtPrompt", "WhilePgpWaits", "AfterPgpWroteHalf",
                                        "AtErrorReport", "AtMenuAfter"};
    std::string signal = c.signal == SIGTERM  ? "Sigterm"
                         : c.signal == SIGHUP ? "Sighup"
                         : c.signal == SIGINT ? "Sigint"
                                              : "CtrlC";
    return std::string(operations[static_cast<int>(c.operation)]) +
           steps[static_cast<int>(c.step)] + signal;
}

void PrintTo(const SignalCase& c, std::ostream* out) {
    *out << Name(c);
}

bool Exists(const std::string& path) {
    return ::access(path.c_str(), F_OK) == 0;
}

// Everything one case needs: the program's inputs, the answers to its other
// prompts, and when to strike.
struct Plan {
    Scenario scenario;
    std::string old, result;
    std::string triggerText;       // on the screen; or
    bool triggerOnPgp = false;     // when PGP has said it is running
    bool needsNewMessage = false;  // strike only once the operation is done
};

Plan MakePlan(const SignalCase& c) {
    Plan plan;
    bool startUp = c.operation == Operation::StartUpDecrypt;
    bool decrypt = c.operation == Operation::Decrypt || startUp;
    plan.old = startUp   ? "Hello, you wrote:\r\n\r\n" + Prefixed(" JD> ", FakeEncrypted(kText))
               : decrypt ? FakeEncrypted(kText)
                         : kText;
    plan.result = c.operation == Operation::Sign      ? FakeSigned(kText)
                  : c.operation == Operation::Encrypt ? FakeEncrypted(kText)
                                                      : Prefixed(" > ", kText);
    std::string pgpMode;
    switch (c.step) {
        case Step::PgpWaiting:
            pgpMode = "wait";
            break;
        case Step::PgpHalfWritten:
            pgpMode = "wait-partial";
            break;
        case Step::ErrorReport:
            pgpMode = "fail-partial";
            break;
        default:
            break;
    }
    // The prompt before PGP: the recipient for an encryption, the start-up
    // question for a decryption, the main menu for signing. The menu after
    // the operation: the menu key of the operation, then the menu again.
    const char* menuKey = c.operation == Operation::Sign      ? "1"
                          : c.operation == Operation::Encrypt ? "2"
                                                              : "D";
    const char* option = c.operation == Operation::Sign      ? "/S"
                         : c.operation == Operation::Encrypt ? "/N"
                                                             : "/D";
    bool viaMenu =
        c.step == Step::MenuAfter || (c.step == Step::Prompt && c.operation == Operation::Sign);
    bool autoDetect = (c.step == Step::Prompt && decrypt) || startUp;
    Scenario& s = plan.scenario;
    s.name = Name(c);
    s.args = [viaMenu, autoDetect, option](const Layout&) {
        std::vector<std::string> args{"MSG.TXT"};
        if (!viaMenu && !autoDetect) args.push_back(option);
        return args;
    };
    std::string old = plan.old;
    s.setup = [old, autoDetect](const Layout& layout) {
        ConfigFields config;
        config.AutoDetect = autoDetect;
        WriteConfig(layout, config);
        WriteBytes(layout.Work("MSG.TXT"), old);
    };
    if (!pgpMode.empty()) s.env.push_back({"FAULT_PGP", pgpMode});

    switch (c.step) {
        case Step::Prompt:
            plan.triggerText = c.operation == Operation::Encrypt ? "Enter Recipients Name"
                               : decrypt                         ? "Decrypt?"
                                                                 : "Selection";
            break;
        case Step::PgpWaiting:
        case Step::PgpHalfWritten:
            plan.triggerOnPgp = true;
            break;
        case Step::ErrorReport:
            plan.triggerText = "Press <ENTER> to return";
            break;
        case Step::MenuAfter:
            plan.triggerText = "Selection";
            plan.needsNewMessage = true;
            break;
    }
    if (c.step != Step::ErrorReport) s.responders.push_back({"Press <ENTER>", "\r"});
    if (!(c.step == Step::Prompt && c.operation == Operation::Encrypt))
        s.responders.push_back({"Enter Recipients Name", "bob\r"});
    if (startUp) s.responders.push_back({"Decrypt?", "y"});
    if (c.step == Step::MenuAfter) s.responders.push_back({"Selection", menuKey, 1});
    if (c.step != Step::MenuAfter && c.step != Step::Prompt)
        s.responders.push_back({"Selection", "\x1b"});
    return plan;
}

class Signals : public ::testing::TestWithParam<SignalCase> {};

TEST_P(Signals, LeaveTheMessageWholeAndTheTerminalRestored) {
    const SignalCase& c = GetParam();
    Plan plan = MakePlan(c);
    Layout layout = PrepareLayout(plan.scenario, 0);
    struct stat before {};
    ASSERT_EQ(::stat(layout.Work("MSG.TXT").c_str(), &before), 0);

    PtyRequest request;
    request.argv.push_back(ProgramIn(layout, plan.scenario.program));
    std::vector<std::string> args = plan.scenario.args(layout);
    request.argv.insert(request.argv.end(), args.begin(), args.end());
    request.cwd = layout.work;
    request.env = plan.scenario.env;
    request.responders = plan.scenario.responders;
    request.timeoutMs = 15000;
    // Time for a PGP left running to do its damage, if it does any.
    request.lingerMs = 400;
    bool struck = false, released = false;
    long struckAt = 0;
    // A PGP still waiting goes on once the program has ended (does it go on
    // as an orphan?) or, if the program lives on, a little after the strike.
    auto release = [&] {
        if (released) return;
        released = true;
        WriteBytes(layout.Work("pgp.go"), "");
    };
    request.onEnd = release;
    request.onTick = [&](PtyRun& run) {
        if (struck) {
            if (run.elapsedMs - struckAt > 150) release();
            return;
        }
        bool ready = plan.triggerOnPgp ? Exists(layout.Work("pgp.running"))
                                       : run.screen.find(plan.triggerText) != std::string::npos;
        if (ready && plan.needsNewMessage)
            ready = ReadIfExists(layout.Work("MSG.TXT")) == plan.result;
        if (!ready) return;
        struck = true;
        struckAt = run.elapsedMs;
        if (c.signal != 0) {
            ::kill(run.pid, c.signal);
        } else {
            run.Type("\x03");
        }
    };
    PtyResult result = RunOnPty(request);

    ASSERT_TRUE(struck) << "the step was never reached; screen:\n" << result.screen;
    EXPECT_FALSE(result.timedOut) << "hung; screen:\n" << result.screen;
    std::optional<std::string> message = ReadIfExists(layout.Work("MSG.TXT"));
    ASSERT_TRUE(message.has_value()) << "the message file is gone";
    EXPECT_TRUE(*message == plan.old || *message == plan.result)
        << "the message holds " << message->size() << " bytes, neither the " << plan.old.size()
        << " old ones nor the " << plan.result.size() << " new ones";
    EXPECT_FALSE(Exists(layout.Work("TOLMA.TMP"))) << "a work file was left";
    // The work file holds the message owner-only; what comes back from it
    // has the message's own bits again.
    struct stat after {};
    if (c.operation != Operation::StartUpDecrypt && *message == plan.old &&
        ::stat(layout.Work("MSG.TXT").c_str(), &after) == 0) {
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << "the message's mode changed";
    }
    EXPECT_NE(ReadIfExists(layout.Work("pgp.ended")), std::optional<std::string>("orphan"))
        << "PGP went on writing after the program had ended";
    EXPECT_TRUE(result.termiosRestored) << "the terminal was left in raw mode";
    EXPECT_TRUE(result.cursorVisible) << "the cursor was left hidden";
    EXPECT_FALSE(result.signaled && result.signal != c.signal)
        << "ended by signal " << result.signal;
}

std::vector<SignalCase> Cases() {
    std::vector<SignalCase> cases;
    for (Operation operation : {Operation::Sign, Operation::Encrypt, Operation::Decrypt})
        for (Step step : {Step::Prompt, Step::PgpWaiting, Step::PgpHalfWritten, Step::ErrorReport,
                          Step::MenuAfter})
            for (int signal : {SIGTERM, SIGHUP, SIGINT, 0})
                cases.push_back({operation, step, signal});
    for (Step step : {Step::PgpWaiting, Step::PgpHalfWritten, Step::ErrorReport})
        for (int signal : {SIGTERM, SIGHUP, SIGINT, 0})
            cases.push_back({Operation::StartUpDecrypt, step, signal});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, Signals, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                             return Name(info.param);
                         });

}  // namespace
}  // namespace tolma::faults
