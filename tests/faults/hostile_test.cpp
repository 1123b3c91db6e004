// The real program in a hostile directory: every work file and the message
// replaced by a link to a private file elsewhere, a dangling link, a FIFO, a
// directory or a foreign file; a TOLMA.TMP that appears after the start; two
// copies in one directory; and a run killed (kill -9, PGP with it) at each
// step of a PGP operation, followed by a second start. After every run the
// message holds the bytes it must, nothing outside the working directory
// changed, no run hung, and the exit status is the one documented.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "app/exit_status.h"
#include "fault_sweep.h"
#include "fixtures.h"

namespace tolma::faults {
namespace {

namespace fs = std::filesystem;

const std::string kText = SampleMessage(30);
const std::string kSecret = "private text that must never reach a message\r\n";
const std::string kForeign = "foreign text someone left here\r\n";
const std::string kKeyBlock =
    "-----BEGIN PGP PUBLIC KEY BLOCK-----\r\nVersion: 2.6.3i\r\n\r\nmQBNAzFAKEKEY\r\n-----END PGP "
    "PUBLIC KEY BLOCK-----\r\n";

enum class Kind { Link, Dangling, Fifo, Directory, Foreign };

const char* KindName(Kind kind) {
    static const char* const names[] = {"Link", "DanglingLink", "Fifo", "Directory", "Foreign"};
    return names[static_cast<int>(kind)];
}

// Files outside the working directory, that no run may touch.
std::string Outside(const Layout& layout) {
    return layout.root + "/outside";
}

void Plant(const Layout& layout, const std::string& name, Kind kind) {
    const std::string path = layout.Work(name);
    fs::remove(path);
    switch (kind) {
        case Kind::Link:
            ASSERT_EQ(::symlink((Outside(layout) + "/SECRET.TXT").c_str(), path.c_str()), 0);
            break;
        case Kind::Dangling:
            ASSERT_EQ(::symlink((Outside(layout) + "/NEW.TXT").c_str(), path.c_str()), 0);
            break;
        case Kind::Fifo:
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
            break;
        case Kind::Directory:
            fs::create_directory(path);
            break;
        case Kind::Foreign:
            WriteBytes(path, kForeign);
            break;
    }
}

std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        files[entry.path().filename()] = ReadIfExists(entry.path()).value_or("(unreadable)");
    return files;
}

// Answers every screen a row may show and leaves the main menu.
const std::vector<Responder> kAnswers = {{"Press <ENTER>", "\r"}, {"Selection", "\x1b"}};

struct Row {
    std::string name;
    std::vector<std::string> args = {"MSG.TXT", "/S"};
    std::string kludge = "NONE";
    std::string message = kText;
    std::vector<std::pair<std::string, Kind>> planted{};
    std::vector<Responder> responders = kAnswers;
    std::optional<std::string> expected{};  // the message afterwards
    int exitCode = 0;
    // A file the row checks afterwards: its name and its bytes, or nullopt
    // for "must not exist".
    std::vector<std::pair<std::string, std::optional<std::string>>> files{};
    // The message is a link to this file outside, which is the message.
    bool messageIsLink = false;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<Responder> kAppendKey = {
    {"Press <ENTER>", "\r"},
    {"Append Your Public Key", "1", 1},
    {"Quit Back To Main Menu", "\x1b"},
    {"Kill Message", "M", 1},
    {"Kill Message", "\x1b"},
};

std::vector<Row> Rows() {
    std::vector<Row> rows;
    const Kind kinds[] = {Kind::Link, Kind::Dangling, Kind::Fifo, Kind::Directory, Kind::Foreign};
    for (Kind kind : kinds) {
        const std::string k = KindName(kind);
        bool directory = kind == Kind::Directory;

        // Signing moves the message into TOLMA.TMP. A leftover one that is
        // no private file of the user's (a link, a FIFO, a directory, a file
        // others may read) is left as it is, unread, and named; it stays in
        // the way, so PGP is not started and the switch run says so.
        Row work{"WorkFile" + k};
        work.planted = {{"TOLMA.TMP", kind}};
        work.expected = kText;
        work.exitCode = tolma::kExitPgpNotStarted;
        if (kind == Kind::Foreign) work.files = {{"TOLMA.TMP", kForeign}};
        work.files.push_back({"TOLMA001.TMP", std::nullopt});
        rows.push_back(work);

        // With the PID line already there nothing is written: whatever holds
        // the scratch file's name stays as it was; the tear line goes in
        // after the text.
        Row scratch{"ScratchFile" + k};
        scratch.args = {"MSG.TXT"};
        scratch.kludge = "BOTH";
        scratch.message = kPidLine + kText;
        scratch.planted = {{"___TEMP.$$$", kind}};
        scratch.expected = kPidLine + kText + kTearLine;
        if (kind == Kind::Foreign) scratch.files = {{"___TEMP.$$$", kForeign}};
        rows.push_back(scratch);

        // Only the key PGP writes in this run reaches the message.
        Row key{"KeyFile" + k};
        key.args = {"MSG.TXT"};
        key.planted = {{"TOLMA.ASC", kind}};
        key.responders = kAppendKey;
        key.expected = directory ? kText : kText + "\r\n" + kKeyBlock;
        if (!directory) key.files = {{"TOLMA.ASC", std::nullopt}};
        rows.push_back(key);

        // The lock file: whatever holds its name is no lock of ours.
        Row lock{"LockFile" + k};
        lock.planted = {{"TOLMA.LCK", kind}};
        lock.expected = directory ? kText : FakeSigned(kText);
        lock.exitCode = directory ? 5 : 0;
        rows.push_back(lock);
    }

    // The message itself: a link is rewritten at its target and stays a
    // link; a dangling link, a FIFO or a directory is a run-time error (no
    // hang, nothing created through the link).
    Row link{"MessageLink"};
    link.args = {"MSG.TXT"};
    link.kludge = "BOTH";
    link.messageIsLink = true;
    link.expected = kPidLine + kText + kTearLine;
    rows.push_back(link);
    for (Kind kind : {Kind::Dangling, Kind::Fifo, Kind::Directory}) {
        Row message{std::string("Message") + KindName(kind)};
        message.args = {"MSG.TXT"};
        message.kludge = "BOTH";
        message.planted = {{"MSG.TXT", kind}};
        message.exitCode = 5;
        rows.push_back(message);
    }
    // A message named like a work file is refused before anything is done.
    Row named{"MessageNamedLikeTheWorkFile"};
    named.args = {"TOLMA.TMP", "/S"};
    named.planted = {{"TOLMA.TMP", Kind::Foreign}};
    named.exitCode = 71;
    named.files = {{"TOLMA.TMP", kForeign}};
    rows.push_back(named);
    // A FIFO as the /C file is refused, not waited on.
    Row config{"ConfigFileFifo"};
    config.args = {"MSG.TXT", "/CCFG.FIFO"};
    config.planted = {{"CFG.FIFO", Kind::Fifo}};
    config.expected = kText;
    config.exitCode = 5;
    rows.push_back(config);
    return rows;
}

class Hostile : public ::testing::TestWithParam<Row> {};

TEST_P(Hostile, KeepsTheMessageAndEverythingOutside) {
    const Row& row = GetParam();
    Scenario scenario;
    scenario.name = row.name;
    scenario.setup = [&](const Layout& layout) {
        ConfigFields config;
        config.KludgeLine = row.kludge;
        WriteConfig(layout, config);
        fs::remove_all(Outside(layout));
        fs::create_directories(Outside(layout));
        WriteBytes(Outside(layout) + "/SECRET.TXT", kSecret);
        if (row.messageIsLink) {
            WriteBytes(Outside(layout) + "/REAL.TXT", row.message);
            fs::create_symlink(Outside(layout) + "/REAL.TXT", layout.Work("MSG.TXT"));
        } else {
            WriteBytes(layout.Work("MSG.TXT"), row.message);
        }
        for (const auto& [name, kind] : row.planted) Plant(layout, name, kind);
    };
    Layout layout = PrepareLayout(scenario, 0);
    const auto outsideBefore = Snapshot(Outside(layout));

    PtyRequest request;
    request.argv = {ProgramIn(layout, "tolma")};
    request.argv.insert(request.argv.end(), row.args.begin(), row.args.end());
    request.cwd = layout.work;
    request.responders = row.responders;
    request.timeoutMs = 20000;
    PtyResult result = RunOnPty(request);

    ASSERT_FALSE(result.timedOut) << "hung; screen:\n" << result.screen;
    EXPECT_TRUE(result.exited && result.exitCode == row.exitCode)
        << "exit " << result.exitCode << "; screen:\n"
        << result.screen;
    if (row.messageIsLink) {
        EXPECT_TRUE(fs::is_symlink(layout.Work("MSG.TXT"))) << "the link was replaced";
        EXPECT_EQ(ReadIfExists(Outside(layout) + "/REAL.TXT"), row.expected);
    } else if (row.expected) {
        EXPECT_EQ(ReadIfExists(layout.Work("MSG.TXT")), row.expected);
    }
    auto outsideAfter = Snapshot(Outside(layout));
    if (row.messageIsLink) outsideAfter["REAL.TXT"] = outsideBefore.at("REAL.TXT");
    EXPECT_EQ(outsideAfter, outsideBefore) << "a file outside the working directory changed";
    for (const auto& [name, bytes] : row.files)
        EXPECT_EQ(ReadIfExists(layout.Work(name)), bytes) << name;
    EXPECT_TRUE(result.termiosRestored) << result.termiosChange;
}

INSTANTIATE_TEST_SUITE_P(SetUps, Hostile, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& info) { return info.param.name; });

// A TOLMA.TMP that appears after the start is never signed in the message's
// place: the move is refused, PGP does not run, and the user is told.
TEST(HostileLater, AWorkFileThatAppearsAfterTheStartStopsTheRun) {
    Scenario scenario;
    scenario.setup = [](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("MSG.TXT"), kText);
    };
    Layout layout = PrepareLayout(scenario, 0);
    PtyRequest request;
    request.argv = {ProgramIn(layout, "tolma"), "MSG.TXT"};
    request.cwd = layout.work;
    request.responders = {{"Press <ENTER>", "\r"}};
    // 0: at the first menu, 1: signing asked for, 2: refusal seen, 3: left.
    int stage = 0;
    request.onTick = [&](PtyRun& run) {
        bool menu = run.screen.find("Selection") != std::string::npos;
        bool refused = run.screen.find("PGP was not run") != std::string::npos;
        if (stage == 0 && menu) {
            WriteBytes(layout.Work("TOLMA.TMP"), kForeign);
            run.Type("1");
            stage = 1;
        } else if (stage == 1 && refused) {
            stage = 2;
        } else if (stage == 2 && menu && !refused) {
            run.Type("\x1b");
            stage = 3;
        }
    };
    PtyResult result = RunOnPty(request);
    ASSERT_FALSE(result.timedOut) << result.screen;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("PGP was not run"), std::string::npos);
    EXPECT_EQ(result.output.find("fake pgp"), std::string::npos) << "PGP ran";
    EXPECT_EQ(ReadIfExists(layout.Work("MSG.TXT")), kText);
    EXPECT_EQ(ReadIfExists(layout.Work("TOLMA.TMP")), kForeign);
}

// Two mail-reader windows on one directory: the second copy waits, says that
// the first is working there, ends with status 70 and touches nothing; the
// first one's run goes on to its end.
TEST(HostileLater, ASecondCopyInTheDirectoryTouchesNothing) {
    Scenario scenario;
    scenario.setup = [](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("MSG.TXT"), kText);
    };
    Layout layout = PrepareLayout(scenario, 0);
    PtyRequest first;
    first.argv = {ProgramIn(layout, "tolma"), "MSG.TXT", "/S"};
    first.cwd = layout.work;
    first.env = {{"FAULT_PGP", "wait"}};
    first.timeoutMs = 30000;
    PtyResult second;
    std::optional<std::string> workFileMeanwhile;
    bool started = false;
    first.onTick = [&](PtyRun&) {
        if (started || !fs::exists(layout.Work("pgp.running"))) return;
        started = true;
        PtyRequest other;
        other.argv = {ProgramIn(layout, "tolma"), "MSG.TXT"};
        other.cwd = layout.work;
        other.responders = kAnswers;
        second = RunOnPty(other);
        workFileMeanwhile = ReadIfExists(layout.Work("TOLMA.TMP"));
        WriteBytes(layout.Work("pgp.go"), "");
    };
    PtyResult result = RunOnPty(first);
    ASSERT_TRUE(started) << result.screen;
    EXPECT_FALSE(second.timedOut) << second.screen;
    EXPECT_EQ(second.exitCode, 70) << second.screen;
    EXPECT_NE(second.output.find("Another copy of TOLMA is working in this directory"),
              std::string::npos);
    EXPECT_EQ(workFileMeanwhile, kText) << "the second copy touched the first one's work file";
    EXPECT_EQ(result.exitCode, 0) << result.screen;
    EXPECT_EQ(ReadIfExists(layout.Work("MSG.TXT")), FakeSigned(kText));
    EXPECT_FALSE(fs::exists(layout.Work("TOLMA.TMP")));
}

// Another user shares the directory (a sticky /tmp, mode 1777) and plants
// files under the program's names: a scratch name beside the user's draft,
// or TOLMA.TMP. None is ever taken for the message, read or moved: it is
// left as it is and named, the user's own message is all PGP ever signs,
// and a planted TOLMA.TMP (which stays in PGP's way) ends the switch run
// with the status of a PGP that was not run, never with a run-time error.
struct PlantCase {
    const char* name;
    const char* planted;  // the name the other user plants
    std::string message;
    std::optional<std::string> expected;  // the message afterwards
    int exitCode;
};

// Writes `bytes` under `path` as the user `uid`, with setpriv in a child
// (owner-only, as a careful attacker would). Answers whether it did.
bool WriteAsUser(unsigned uid, const std::string& path, const std::string& bytes) {
    const std::string id = std::to_string(uid);
    const std::string command = "/usr/bin/setpriv --reuid=" + id + " --regid=" + id +
                                " --clear-groups /bin/sh -c 'umask 077; cat > \"$0\"' '" + path +
                                "'";
    FILE* pipe = ::popen(command.c_str(), "w");
    if (!pipe) return false;
    std::fwrite(bytes.data(), 1, bytes.size(), pipe);
    return ::pclose(pipe) == 0;
}

TEST(HostileUser, AnotherUsersFilesAreLeftAloneAndNeverSigned) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a second user can be had only by the superuser (setpriv); this run is not";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv to drop to";
    constexpr unsigned kOtherUser = 65534;
    const std::string planted = "attacker's text, to be signed with the victim's key\r\n";
    const PlantCase cases[] = {
        {"scratch file beside the empty draft", ".tolma-MSG.TXT-AAAAAA", "\r\n", FakeSigned("\r\n"),
         0},
        {"TOLMA.TMP beside the empty draft", "TOLMA.TMP", "\r\n", "\r\n",
         tolma::kExitPgpNotStarted},
        {"TOLMA.TMP beside a message with text", "TOLMA.TMP", kText, kText,
         tolma::kExitPgpNotStarted},
    };
    for (const PlantCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario scenario;
        scenario.setup = [&](const Layout& layout) {
            WriteConfig(layout, ConfigFields{});
            WriteBytes(layout.Work("MSG.TXT"), c.message);
            // The other user reaches the shared directory, and only it.
            ASSERT_EQ(::chmod(fs::path(layout.root).parent_path().c_str(), 0711), 0);
            ASSERT_EQ(::chmod(layout.root.c_str(), 0711), 0);
            ASSERT_EQ(::chmod(layout.work.c_str(), 01777), 0);
            ASSERT_TRUE(WriteAsUser(kOtherUser, layout.Work(c.planted), planted));
        };
        Layout layout = PrepareLayout(scenario, 0);
        struct stat plantedBefore {};
        ASSERT_EQ(::lstat(layout.Work(c.planted).c_str(), &plantedBefore), 0);
        ASSERT_EQ(plantedBefore.st_uid, kOtherUser);

        PtyRequest request;
        request.argv = {ProgramIn(layout, "tolma"), "MSG.TXT", "/S"};
        request.cwd = layout.work;
        request.responders = kAnswers;
        request.timeoutMs = 20000;
        PtyResult result = RunOnPty(request);
        ASSERT_FALSE(result.timedOut) << result.screen;
        EXPECT_EQ(result.exitCode, c.exitCode) << result.screen;
        EXPECT_EQ(ReadIfExists(layout.Work("MSG.TXT")), c.expected);
        EXPECT_EQ(ReadIfExists(layout.Work(c.planted)), planted) << "the planted file was touched";
        EXPECT_FALSE(fs::exists(layout.Work("TOLMA001.TMP")));
        EXPECT_NE(result.output.find("as it is, unread"), std::string::npos) << result.screen;
        EXPECT_EQ(result.output.find("Error Details"), std::string::npos) << result.screen;
        ::chmod(layout.work.c_str(), 0700);
    }
}

// A run killed while it signs A.TXT leaves A's text in TOLMA.TMP; the next
// start in the directory is on a new, empty B.TXT. A's text never becomes
// B: it is kept under a free name, which the screen names with the message
// it belongs to, and the switch runs no PGP on anything.
TEST(HostileLater, AKilledRunsTextNeverBecomesAnotherMessage) {
    Scenario scenario;
    scenario.setup = [](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("A.TXT"), kText);
        WriteBytes(layout.Work("B.TXT"), "\r\n");
    };
    Layout layout = PrepareLayout(scenario, 0);
    PtyRequest first;
    first.argv = {ProgramIn(layout, "tolma"), "A.TXT", "/S"};
    first.cwd = layout.work;
    first.env = {{"FAULT_PGP", "wait"}};
    bool killed = false;
    first.onTick = [&](PtyRun& run) {
        if (killed || !fs::exists(layout.Work("pgp.running"))) return;
        killed = true;
        ::kill(run.pid, SIGKILL);
        if (auto pgp = ReadIfExists(layout.Work("pgp.running")); pgp && !pgp->empty())
            ::kill(static_cast<pid_t>(std::stol(*pgp)), SIGKILL);
    };
    RunOnPty(first);
    ASSERT_TRUE(killed);
    ASSERT_EQ(ReadIfExists(layout.Work("TOLMA.TMP")), kText);

    PtyRequest second;
    second.argv = {ProgramIn(layout, "tolma"), "B.TXT", "/S"};
    second.cwd = layout.work;
    second.responders = kAnswers;
    PtyResult result = RunOnPty(second);
    ASSERT_FALSE(result.timedOut) << result.screen;
    EXPECT_EQ(result.exitCode, tolma::kExitRecoveredText) << result.screen;
    EXPECT_EQ(ReadIfExists(layout.Work("B.TXT")), "\r\n");
    EXPECT_EQ(ReadIfExists(layout.Work("TOLMA001.TMP")), kText);
    EXPECT_FALSE(fs::exists(layout.Work("TOLMA.TMP")));
    EXPECT_EQ(result.output.find("fake pgp"), std::string::npos) << "PGP ran";
    EXPECT_NE(result.output.find("TOLMA001.TMP"), std::string::npos) << result.screen;
    EXPECT_NE(result.output.find(layout.Work("A.TXT")), std::string::npos)
        << "the message it belongs to is not named";
}

// A run killed outright (kill -9 of the program and of PGP) at each step of
// an operation, then a second start: the user gets the message back, either
// under its own name or, where something else holds that name, kept under a
// free name and told so.
enum class Operation { Sign, Encrypt, Decrypt, DecryptOnStart };
enum class Step { PgpWaiting, PgpHalfWritten, ErrorReport };

struct KillCase {
    Operation operation;
    Step step;
};

std::string KillName(const KillCase& c) {
    static const char* const operations[] = {"Sign", "Encrypt", "Decrypt", "DecryptOnStart"};
    static const char* const steps[] = {"WhilePgpWaits", "AfterPgpWroteHalf", "AtErrorReport"};
    return std::string(operations[static_cast<int>(c.operation)]) + steps[static_cast<int>(c.step)];
}

void PrintTo(const KillCase& c, std::ostream* out) {
    *out << KillName(c);
}

class KilledRun : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledRun, TheNextStartGivesTheMessageBack) {
    const KillCase& c = GetParam();
    // The start-up check decrypts a quoted encrypted reply: the message as
    // it came is kept beside it while TOLMA.TMP holds its stripped copy.
    const bool onStart = c.operation == Operation::DecryptOnStart;
    const std::string old = c.operation == Operation::Decrypt ? FakeEncrypted(kText)
                            : onStart ? "You wrote:\r\n" + Prefixed(" JD> ", FakeEncrypted(kText))
                                      : kText;
    const char* option = c.operation == Operation::Sign      ? "/S"
                         : c.operation == Operation::Encrypt ? "/N"
                                                             : "/D";
    Scenario scenario;
    scenario.setup = [&](const Layout& layout) {
        ConfigFields config;
        config.AutoDetect = onStart;
        WriteConfig(layout, config);
        WriteBytes(layout.Work("MSG.TXT"), old);
    };
    Layout layout = PrepareLayout(scenario, 0);
    PtyRequest request;
    request.argv = {ProgramIn(layout, "tolma"), "MSG.TXT"};
    if (onStart)
        request.responders.push_back({"Decrypt?", "y"});
    else
        request.argv.push_back(option);
    request.cwd = layout.work;
    request.env = {{"FAULT_PGP", c.step == Step::PgpWaiting       ? "wait"
                                 : c.step == Step::PgpHalfWritten ? "wait-partial"
                                                                  : "fail-partial"}};
    request.responders.push_back({"Enter Recipients Name", "bob\r"});
    bool killed = false;
    request.onTick = [&](PtyRun& run) {
        if (killed) return;
        bool ready = c.step == Step::ErrorReport
                         ? run.screen.find("Press <ENTER> to return") != std::string::npos
                         : fs::exists(layout.Work("pgp.running"));
        if (!ready) return;
        killed = true;
        // The program, and PGP with it (it runs on a terminal of its own, so
        // its number comes from its marker file).
        ::kill(run.pid, SIGKILL);
        if (auto pgp = ReadIfExists(layout.Work("pgp.running")); pgp && !pgp->empty())
            ::kill(static_cast<pid_t>(std::stol(*pgp)), SIGKILL);
    };
    PtyResult first = RunOnPty(request);
    ASSERT_TRUE(killed) << first.screen;

    // The second start asks nothing of its own.
    WriteConfig(layout, ConfigFields{});
    PtyRequest again;
    again.argv = {ProgramIn(layout, "tolma"), "MSG.TXT"};
    again.cwd = layout.work;
    again.responders = kAnswers;
    // Every screen shown (the terminal gets only what changed).
    std::string seen, last;
    again.onTick = [&](PtyRun& run) {
        if (run.screen != last) seen += last = run.screen;
    };
    PtyResult second = RunOnPty(again);
    ASSERT_FALSE(second.timedOut) << second.screen;
    EXPECT_EQ(second.exitCode, 0) << second.screen;
    std::optional<std::string> message = ReadIfExists(layout.Work("MSG.TXT"));
    bool kept = false;
    for (const char* name : {"TOLMA001.TMP", "TOLMA002.TMP", "TOLMA003.TMP"}) {
        std::optional<std::string> copy = ReadIfExists(layout.Work(name));
        if (!copy) continue;
        kept = kept || copy == old;
        EXPECT_NE(seen.find(name), std::string::npos) << name << " kept untold";
    }
    EXPECT_TRUE(message == old || kept)
        << "the message is neither in MSG.TXT (" << message.value_or("missing").size()
        << " bytes) nor kept aside";
    EXPECT_FALSE(fs::exists(layout.Work("TOLMA.TMP")));
    for (const auto& entry : fs::directory_iterator(layout.work))
        EXPECT_NE(entry.path().filename().string().rfind(".tolma-", 0), 0u)
            << entry.path().filename() << " left beside the message";
}

std::vector<KillCase> KillCases() {
    std::vector<KillCase> cases;
    for (Operation operation :
         {Operation::Sign, Operation::Encrypt, Operation::Decrypt, Operation::DecryptOnStart})
        for (Step step : {Step::PgpWaiting, Step::PgpHalfWritten, Step::ErrorReport})
            cases.push_back({operation, step});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledRun, ::testing::ValuesIn(KillCases()),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             return KillName(info.param);
                         });

}  // namespace
}  // namespace tolma::faults
