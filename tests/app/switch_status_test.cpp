// The exit status of a one-step switch run tells its caller whether the
// message became what was asked for; a menu run ends with 0 as always.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "app/exit_status.h"
#include "app/program.h"
#include "app/start_up_files.h"
#include "config/config_file.h"
#include "platform/host.h"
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

// A run stopped outright leaves text; the next start gives it back. A
// switch run never signs, encrypts or decrypts what it gave back: it says
// where the text is, runs no PGP and ends with its own status. TOLMA.TMP
// goes back only into the message the stale lock file names; another
// message's is kept aside and named. A menu run goes on to the menu.
TEST(SwitchStatus, ARunThatRecoversTextRunsNoPgp) {
    struct Case {
        const char* name;
        const char* message;     // the message as it is found; "" missing
        const char* lockRecord;  // the stale lock's record; "own": MSG.TXT's
        bool scratch;            // the text lies beside the message, not in TOLMA.TMP
        const char* switchText;
        const char* keys;
        int status;
        const char* messageAfter;  // "left": the text the killed run left
        bool keptAside;
    } cases[] = {
        {"work file, its own message", "", "own", false, "/S", "\r", kExitRecoveredText, "left",
         false},
        {"work file, another message's", "", "/home/u/A.TXT", false, "/S", "\r", kExitRecoveredText,
         "\r\n", true},
        {"scratch file beside the message", "\r\n", "", true, "/N", "\r", kExitRecoveredText,
         "left", false},
        {"menu run", "", "own", false, "", "\r\x1b", 0, "left", false},
    };
    const std::string left = "text of a run that was killed\r\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        test::TestRun run;
        WriteQuietConfig(run.state, "/bin/true");
        if (*c.message) test::WriteFile("MSG.TXT", c.message);
        const std::string record =
            std::string(c.lockRecord) == "own" ? MessageRecordName("MSG.TXT") : c.lockRecord;
        test::WriteFile("TOLMA.LCK", record + "\n");
        ::chmod("TOLMA.LCK", 0600);
        std::string where = "TOLMA.TMP";
        if (c.scratch) {
            PathText made;
            platform::FileHandle handle = platform::CreateUniqueBeside("MSG.TXT", made);
            platform::CloseFile(handle);
            where = made.str();
        }
        test::WriteFile(where, left);
        ::chmod(where.c_str(), 0600);
        run.backend.keepShown = true;
        run.backend.Type(c.keys);
        std::vector<std::string> parameters = {"-CTOLMA.CFG", "MSG.TXT"};
        if (*c.switchText) parameters.push_back(c.switchText);
        EXPECT_EQ(ProgramEntry(run.state, parameters), c.status);
        EXPECT_TRUE(run.backend.runs.empty()) << "PGP ran";
        EXPECT_EQ(run.backend.KeysLeft(), 0u);
        EXPECT_EQ(test::ReadFile("MSG.TXT"),
                  std::string(c.messageAfter) == "left" ? left : c.messageAfter);
        EXPECT_EQ(test::Exists("TOLMA001.TMP"), c.keptAside);
        if (c.keptAside) {
            EXPECT_EQ(test::ReadFile("TOLMA001.TMP"), left);
            EXPECT_NE(run.backend.shown.find(c.lockRecord), std::string::npos);
        }
        if (*c.switchText) {
            EXPECT_NE(
                run.backend.shown.find(std::string("The switch ") + c.switchText + " was not run"),
                std::string::npos)
                << run.backend.shown;
        }
        EXPECT_FALSE(test::Exists(where));
        EXPECT_FALSE(test::Exists("TOLMA.LCK")) << "the lock stays after the run";
    }
}

}  // namespace
}  // namespace tolma
