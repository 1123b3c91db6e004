// The exit status of a one-step switch run tells its caller whether the
// message became what was asked for; a menu run ends with 0 as always.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/exit_status.h"
#include "app/program.h"
#include "config/config_file.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ChildRun;

constexpr const char* kText = "Dear Bob,\r\n";

// One run and its expected ending. The function in pgp plays the PGP child, and messageKept tells
// whether MSG.TXT must still hold kText afterwards.
struct SwitchCase {
    const char* name;
    const char* switchText;
    const char* keys;  // typed during the run
    std::function<ChildResult(const ChildRun&)> pgp;
    const char* editor;
    int status;
    bool messageKept;
};

// Acts as a PGP that started, replaced the message and ended with 0. The first value of the result
// says whether the child started, the last is its exit code.
ChildResult WritesResult(const ChildRun&) {
    test::WriteFile("MSG.TXT", "-----BEGIN PGP MESSAGE-----\r\n");
    return {true, 0, 0};
}
ChildResult Fails(const ChildRun&) {
    return {true, 0, 1};
}
ChildResult DoesNotStart(const ChildRun&) {
    return {false, 2, 0};
}
// Ends with 0 but leaves the message alone, so a good exit code by itself must not count as
// success.
ChildResult WritesNothing(const ChildRun&) {
    return {true, 0, 0};
}

// The optional tools are "NONE" and detection is off, so that no extra start-up screen takes the
// keys meant for the case.
void WriteQuietConfig(RunState& state, const char* editor) {
    ConfigRecord& r = state.config;
    r.UserName = "JOHN DOE";
    r.PgpPath = "/opt/pgp/";
    r.EditorPath = editor;
    r.SignatureFile = r.ViewerPath = r.DefaultTagFile = r.AfterEditUtil = "NONE";
    r.TagPath = r.SpellChecker = r.KludgeLine = "NONE";
    r.AutoDetect = false;
    state.ConfigFileName = "TOLMA.CFG";
    SaveConfig(state);
    // Clearing the record forces the run to get its settings from the saved file.
    state.config = ConfigRecord{};
}

TEST(SwitchStatus, EachKindOfEndingHasItsOwnStatus) {
    const SwitchCase cases[] = {
        {"sign done", "/S", "", WritesResult, "/bin/true", 0, false},
        {"sign, PGP fails", "/S", "\r", Fails, "/bin/true", kExitPgpFailed, true},
        {"decrypt, bad signature", "/D", "\r", Fails, "/bin/true", kExitPgpFailed, true},
        {"sign, PGP does not start", "/S", "\r", DoesNotStart, "/bin/true", kExitPgpNotStarted,
         true},
        {"encrypt, unknown recipient", "/N", "nobody\r\r", Fails, "/bin/true", kExitPgpFailed,
         true},
        {"encrypt, prompt left empty", "-n", "\r", WritesResult, "/bin/true", kExitCancelled, true},
        {"encrypt and sign, prompt left empty", "/A", "\r", WritesResult, "/bin/true",
         kExitCancelled, true},
        {"decrypt, no result", "/D", "", WritesNothing, "/bin/true", kExitNoResult, true},
        // The editor is reported at start-up and again by /E; the menu follows.
        {"edit, no editor", "/E", "\r\r\x1b", WritesResult, "/nowhere/ed", kExitEditorNotStarted,
         true},
        {"edit, editor runs", "/E", "\x1b", WritesResult, "/bin/true", 0, true},
        // A menu run keeps status 0, whatever happened in the menu.
        {"menu, signing fails", "", "1\r\x1b", Fails, "/bin/true", 0, true},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        test::TestRun run;
        WriteQuietConfig(run.state, c.editor);
        test::WriteFile("MSG.TXT", kText);
        // Only PGP gets the scripted result; other children just end with 0 and are not really
        // run. The editor path still matters, because /nowhere/ed is reported as not started
        // although this function would answer success.
        run.backend.onRun = [&](const ChildRun& child) {
            return child.path == "/opt/pgp/pgp" ? c.pgp(child) : ChildResult{true, 0, 0};
        };
        // The keys must be used up exactly. In the failing menu row, 1 picks signing, Enter leaves
        // the failure screen and Escape ends the menu.
        run.backend.Type(c.keys);
        std::vector<std::string> parameters = {"-CTOLMA.CFG", "MSG.TXT"};
        // Without a switch no parameter is added at all, which gives the menu run.
        if (*c.switchText) parameters.push_back(c.switchText);
        EXPECT_EQ(ProgramEntry(run.state, parameters), c.status);
        EXPECT_EQ(run.backend.KeysLeft(), 0u);
        EXPECT_EQ(test::ReadFile("MSG.TXT") == kText, c.messageKept);
        EXPECT_FALSE(test::Exists("TOLMA.TMP"));
    }
}

}  // namespace
}  // namespace tolma
