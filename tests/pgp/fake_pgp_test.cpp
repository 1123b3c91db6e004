// The operations against a real child process: the fake PGP script, started
// for real with the argument list the operation built, shows where argument
// boundaries fall and what a failing or missing PGP leaves behind.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "base/run_time_error.h"
#include "pgp/detect_encrypted.h"
#include "pgp/key_ops.h"
#include "pgp/message_ops.h"
#include "pgp_fixture.h"

// Passed on to the child, so the FAKE_PGP_ variables a test sets reach the script.
extern char** environ;

namespace tolma {
namespace {

using test::Exists;
using test::kMessage;
using test::kOriginal;
using test::PgpFixture;
using test::ReadFile;

// Built from this source file's own path: two steps up from tests/pgp/fake_pgp_test.cpp is tests,
// then down to support/fake_pgp. The closing "/" is needed because PgpPath is a directory prefix.
std::string FakePgpDir() {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "support" / "fake_pgp")
               .string() +
           "/";
}

// Starts the program for real, as the POSIX backend does: no shell.
ChildResult Spawn(const test::ChildRun& run) {
    std::vector<char*> argv;
    // The pointers borrow the strings of run, which outlive the call. The casts only satisfy the
    // parameter type, and the list must end with a null pointer.
    argv.push_back(const_cast<char*>(run.path.c_str()));
    for (const std::string& a : run.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int error = ::posix_spawn(&pid, run.path.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawn returns its error instead of setting errno. It is turned into a DOS number; a
    // missing program gives the 2 that a test below reads from the screen.
    if (error != 0) return ChildResult{false, DosErrorNumber(error, IoDirection::Read), 0};
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A signal is reported above the range of exit codes, 0 to 255: signal 9 becomes 265.
    if (WIFSIGNALED(status))
        return ChildResult{true, 0, static_cast<std::uint16_t>(256 + WTERMSIG(status))};
    return ChildResult{true, 0, static_cast<std::uint16_t>(WEXITSTATUS(status))};
}

// One operation on the real fake PGP, with its knobs set for this test only.
struct FakePgpRun : PgpFixture {
    // The operation builds its run as usual, and effect then starts it as a real process instead
    // of imitating one.
    FakePgpRun() {
        t.state.config.PgpPath = FakePgpDir();
        effect = Spawn;
        ::setenv("FAKE_PGP_LOG", (dir / "pgp.log").c_str(), 1);
    }
    // The environment belongs to the whole test process, so a knob left set would change the tests
    // that follow.
    ~FakePgpRun() {
        for (const char* name : {"FAKE_PGP_LOG", "FAKE_PGP_EXIT", "FAKE_PGP_OUTPUT",
                                 "FAKE_PGP_TEXT", "FAKE_PGP_KEEP_INPUT"})
            ::unsetenv(name);
    }
    // Empty when the script never ran. Otherwise it holds one argument per line and "<end>" after
    // each call.
    std::string Log() const { return Exists(dir / "pgp.log") ? ReadFile(dir / "pgp.log") : ""; }
};

TEST(FakePgp, TypedNamesReachPgpAsExactlyOneArgumentEach) {
    FakePgpRun f;
    f.t.state.config.UserName = "ME\" -o pwned; touch x";
    f.t.backend.Type("bob\" -o stray; ls\r");
    EncryptMessage(f.t.state, 27, 22);
    // The semicolon separates two recipients, each one argument.
    EXPECT_EQ(
        f.Log(),
        "-eatw\nTOLMA.TMP\nbob\" -o stray\nls\n-u\nME\" -o pwned; touch x\n-o\nMSG.TXT\n<end>\n");
    // These files would appear if a quote had ended an argument early or a shell had seen the
    // line.
    EXPECT_FALSE(Exists("stray"));
    EXPECT_FALSE(Exists("pwned"));
    EXPECT_FALSE(Exists("x"));
}

TEST(FakePgp, KeyNameWithQuotesAndBlanksIsOneArgument) {
    FakePgpRun f;
    f.t.backend.Type("\"a b\" -kg;\r");
    // In a key name the semicolon is plain text, unlike in the list of recipients above.
    RemoveKey(f.t.state);
    EXPECT_EQ(f.Log(), "-kr\n\"a b\" -kg;\n<end>\n");
}

TEST(FakePgp, FailureOfEveryMessageOperationRestoresTheMessage) {
    const struct {
        const char* name;
        const char* keys;
        void (*run)(RunState&);
    } operations[] = {
        {"sign", "", [](RunState& s) { SignMessage(s); }},
        {"encrypt", "bob\r", [](RunState& s) { EncryptMessage(s, 1, 1); }},
        {"encrypt and sign", "bob\r", [](RunState& s) { EncryptSignMessage(s, 1, 1); }},
        {"decrypt", "", [](RunState& s) { DecryptMessage(s); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        // Made anew for each operation, so every one starts with a fresh message and log.
        FakePgpRun f;
        ::setenv("FAKE_PGP_EXIT", "1", 1);
        ::setenv("FAKE_PGP_OUTPUT", kMessage, 1);
        ::setenv("FAKE_PGP_TEXT", "-----BEGIN PGP", 1);  // a partial result
        ::setenv("FAKE_PGP_KEEP_INPUT", (f.dir / "input").c_str(), 1);
        f.t.backend.Type(op.keys);
        // After the recipient, if one is asked for, this Enter answers the pause at the error
        // report.
        f.t.backend.Type("\r");
        op.run(f.t.state);
        EXPECT_EQ(ReadFile(f.dir / "input"), kOriginal);  // PGP did read the message
        EXPECT_EQ(ReadFile(kMessage), kOriginal);
        EXPECT_FALSE(Exists("TOLMA.TMP"));
    }
}

TEST(FakePgp, SuccessReplacesTheMessageWithPgpsOutput) {
    FakePgpRun f;
    ::setenv("FAKE_PGP_OUTPUT", kMessage, 1);
    ::setenv("FAKE_PGP_TEXT", "signed\\r\\n", 1);
    // No key is typed: a successful run does not stop to ask.
    SignMessage(f.t.state);
    EXPECT_EQ(ReadFile(kMessage), "signed\r\n");
    EXPECT_FALSE(Exists("TOLMA.TMP"));
}

TEST(FakePgp, MissingProgramIsReportedWithTheLaunchErrorAndNothingIsLost) {
    FakePgpRun f;
    f.t.state.config.PgpPath = f.dir / "no-such-dir/";
    // With no key waiting, the pause at the error throws. That stops the operation while the
    // report is still on the screen to be read.
    EXPECT_THROW(SignMessage(f.t.state), test::OutOfKeys);
    EXPECT_EQ(f.t.Text(1, 1, 23), "PGP Reported error #2. ");
    EXPECT_EQ(f.t.Text(1, 2, 25), "PGP could not be started.");
}

TEST(FakePgp, MissingProgramAfterEnterLeavesTheMessageInPlace) {
    FakePgpRun f;
    f.t.state.config.PgpPath = f.dir / "no-such-dir/";
    // Gets past that pause, so the operation runs to its end and can put the message back.
    f.t.backend.Type("\r");
    SignMessage(f.t.state);
    EXPECT_EQ(ReadFile(kMessage), kOriginal);
    EXPECT_FALSE(Exists("TOLMA.TMP"));
}

TEST(FakePgp, FailedDecryptionAfterTheStartUpCheckRestoresTheQuotedReply) {
    FakePgpRun f;
    const std::string reply = test::kQuotedArmourReply;
    test::WriteFile(kMessage, reply);
    ::setenv("FAKE_PGP_EXIT", "1", 1);
    ::setenv("FAKE_PGP_KEEP_INPUT", (f.dir / "input").c_str(), 1);
    // The "y" accepts the offer to decrypt, and Enter answers the pause after the failure.
    f.t.backend.Type("y\r");
    DetectEncrypted(f.t.state);
    // PGP was handed the block without its prefixes ...
    EXPECT_EQ(ReadFile(f.dir / "input"),
              "JD wrote:\r\n"
              "-----BEGIN PGP MESSAGE-----\r\n"
              "hQEMA1234\r\n"
              "-----END PGP MESSAGE-----\r\n");
    // ... and after its failure the reply is as it came.
    EXPECT_EQ(ReadFile(kMessage), reply);
    EXPECT_FALSE(Exists("TOLMA.TMP"));
}

}  // namespace
}  // namespace tolma
