// Every rewrite of the real program, killed outright (SIGKILL, as a power
// loss stops it) just before each of its file operations in turn, then
// started again on the same message: the second start leaves the message
// with its old or its new content, or keeps the text it cannot place under
// a TOLMAnnn.TMP name it shows the user; no scratch file of the message and
// no TOLMA.TMP stay behind unnamed.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include "fault_sweep.h"
#include "fixtures.h"

namespace tolma::faults {
namespace {

namespace fs = std::filesystem;

const std::string kText = SampleMessage(30);

struct KillRow {
    Scenario scenario;
    // The message may also keep its old text with an unfinished tail after
    // it (an append in place).
    bool oldPrefixAllowed = false;
};

void PrintTo(const KillRow& row, std::ostream* out) {
    *out << row.scenario.name;
}

std::string MessagePath(const Scenario& scenario, const Layout& layout) {
    return (scenario.messageElsewhere ? layout.elsewhere : layout.work) + "/MSG.TXT";
}

PtyResult KilledAt(const Scenario& scenario, const Layout& layout, long at,
                   std::vector<std::string>* trace) {
    const std::string traceFile = layout.root + "/trace";
    PtyRequest request = FaultRequest(scenario, layout, at, traceFile);
    request.env.push_back({"TOLMA_FAULT_KILL", "1"});
    PtyResult result = RunOnPty(request);
    if (trace) {
        std::ifstream in(traceFile);
        for (std::string line; std::getline(in, line);) trace->push_back(line);
    }
    return result;
}

// The second start: a plain configuration (no kludge lines, no start-up
// check), every recovery screen answered, the menu left. `seen` gets every
// screen the user was shown (the terminal gets only what changed).
PtyResult StartAgain(const Scenario& scenario, const Layout& layout, std::string& seen) {
    WriteConfig(layout, ConfigFields{});
    PtyRequest request;
    request.argv = {ProgramIn(layout, scenario.program), scenario.args(layout)[0]};
    request.cwd = layout.work;
    request.responders = {{"Press <ENTER>", "\r"}, {"Selection", "\x1b"}};
    request.timeoutMs = scenario.timeoutMs;
    std::string last;
    request.onTick = [&](PtyRun& run) {
        if (run.screen != last) seen += last = run.screen;
    };
    return RunOnPty(request);
}

// What is wrong after the second start; empty when nothing is.
std::string Judge(const KillRow& row, const Layout& layout, const PtyResult& second,
                  const std::string& seen, const std::vector<std::optional<std::string>>& old,
                  const std::vector<std::optional<std::string>>& now) {
    const Scenario& scenario = row.scenario;
    if (second.timedOut || !second.exited || second.exitCode != 0)
        return "the second start ended with " + std::to_string(second.exitCode) +
               (second.timedOut ? " (hung)" : "") + "; screen:\n" + second.screen;
    const std::string message = MessagePath(scenario, layout);
    std::vector<std::string> whole = {*old[0], *now[0]};
    whole.insert(whole.end(), scenario.alsoWhole.begin(), scenario.alsoWhole.end());
    auto isWhole = [&](const std::optional<std::string>& bytes) {
        return bytes && std::find(whole.begin(), whole.end(), *bytes) != whole.end();
    };
    std::string why;
    // Every kept copy is named on the screen, and one of them (or the
    // message itself) holds a whole state of the message.
    bool kept = false;
    static const std::regex keepName("TOLMA[0-9]{3}\\.TMP");
    std::vector<std::string> dirs = {layout.work};
    if (scenario.messageElsewhere) dirs.push_back(layout.elsewhere);
    for (const std::string& dir : dirs) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::string name = entry.path().filename();
            if (std::regex_match(name, keepName)) {
                if (seen.find(name) == std::string::npos) why += name + " kept without telling; ";
                if (isWhole(ReadIfExists(entry.path()))) kept = true;
            }
            // A scratch file of TOLMA.CFG's (the Setup save) is no copy of
            // the message; every other one may be.
            if (name.rfind(".tolma-", 0) == 0 && name.rfind(".tolma-TOLMA.CFG-", 0) != 0)
                why += name + " left unnamed; ";
            // A link there is the symlinked message's own, moved away while
            // PGP ran: a start never takes a link back, but must name it.
            if (name == "TOLMA.TMP" &&
                !(entry.is_symlink() && seen.find("TOLMA.TMP as it is") != std::string::npos))
                why += "TOLMA.TMP left; ";
        }
    }
    std::optional<std::string> bytes = ReadIfExists(message);
    bool messageWhole = isWhole(bytes) || (row.oldPrefixAllowed && bytes &&
                                           bytes->compare(0, old[0]->size(), *old[0]) == 0);
    if (!messageWhole && !kept)
        why += "the message holds " + (bytes ? std::to_string(bytes->size()) + " bytes" : "none") +
               " and no kept copy holds it whole; ";
    for (std::size_t i = 1; i < scenario.watched.size(); ++i) {
        auto file = ReadIfExists(layout.Work(scenario.watched[i]));
        if (file != old[i] && file != now[i]) why += scenario.watched[i] + " neither old nor new; ";
    }
    return why;
}

class KilledRewrite : public ::testing::TestWithParam<KillRow> {};

TEST_P(KilledRewrite, TheNextStartRecoversOrNamesTheMessage) {
    const KillRow& row = GetParam();
    const Scenario& scenario = row.scenario;
    auto snapshot = [&](const Layout& layout) {
        std::vector<std::optional<std::string>> files = {
            ReadIfExists(MessagePath(scenario, layout))};
        for (std::size_t i = 1; i < scenario.watched.size(); ++i)
            files.push_back(ReadIfExists(layout.Work(scenario.watched[i])));
        return files;
    };
    // The clean run counts the operations and gives the new content.
    Layout first = PrepareLayout(scenario, 0);
    const auto old = snapshot(first);
    std::vector<std::string> points;
    PtyResult clean = KilledAt(scenario, first, 0, &points);
    ASSERT_TRUE(clean.exited && clean.exitCode == scenario.cleanStatus) << clean.screen;
    const auto now = snapshot(first);
    ASSERT_TRUE(old[0] && now[0]);
    if (scenario.expected) {
        ASSERT_EQ(now[0], scenario.expected) << clean.screen;
    }
    ASSERT_FALSE(points.empty());

    std::atomic<std::size_t> next{0};
    std::mutex lock;
    std::vector<std::string> failures;
    auto worker = [&](int slot) {
        for (;;) {
            std::size_t index = next++;
            if (index >= points.size()) return;
            long at = static_cast<long>(index) + 1;
            Layout layout = PrepareLayout(scenario, slot);
            PtyResult killed = KilledAt(scenario, layout, at, nullptr);
            std::string why;
            if (!killed.signaled || killed.signal != SIGKILL) {
                why = "not killed there (exit " + std::to_string(killed.exitCode) + ")";
            } else {
                std::string seen;
                PtyResult second = StartAgain(scenario, layout, seen);
                why = Judge(row, layout, second, seen, old, now);
            }
            if (why.empty()) continue;
            std::lock_guard<std::mutex> guard(lock);
            failures.push_back("killed before " + points[index] + ": " + why);
        }
    };
    std::vector<std::thread> threads;
    for (int slot = 1; slot <= 4; ++slot) PrepareLayout(scenario, slot);
    for (int slot = 1; slot <= 4; ++slot) threads.emplace_back(worker, slot);
    for (std::thread& thread : threads) thread.join();
    std::printf("killed %-28s points %zu failed %zu\n", scenario.name.c_str(), points.size(),
                failures.size());
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
}

const std::vector<Responder> kLeaveMenu = {{"Selection", "\x1b"}, {"Press <ENTER>", "\r"}};

Scenario Plain(const std::string& name, std::vector<std::string> args, ConfigFields config,
               std::string message) {
    Scenario s;
    s.name = name;
    s.args = [args](const Layout&) { return args; };
    s.setup = [config, message](const Layout& layout) {
        WriteConfig(layout, config);
        WriteBytes(layout.Work("MSG.TXT"), message);
    };
    s.responders = kLeaveMenu;
    return s;
}

std::vector<KillRow> Rows() {
    std::vector<KillRow> rows;
    ConfigFields both;
    both.KludgeLine = "BOTH";
    // The kludge lines on the way out, the message here and on another file
    // system, and a message with a second name (rewritten in place).
    Scenario kludge = Plain("KludgeLines", {"MSG.TXT"}, both, kText);
    kludge.expected = kPidLine + kText + kTearLine;
    rows.push_back({kludge});
    Scenario elsewhere = kludge;
    elsewhere.name = "KludgeLinesOnAnotherFileSystem";
    elsewhere.messageElsewhere = true;
    elsewhere.args = [](const Layout& layout) {
        return std::vector<std::string>{layout.elsewhere + "/MSG.TXT"};
    };
    elsewhere.setup = [both](const Layout& layout) {
        WriteConfig(layout, both);
        WriteBytes(layout.elsewhere + "/MSG.TXT", kText);
    };
    rows.push_back({elsewhere});

    // The edit cycle appends the signature by a rewrite.
    ConfigFields signing;
    signing.SignatureFile = "JOHN.SIG";
    Scenario edit = Plain("EditAppendsSignature", {"MSG.TXT", "/E"}, signing, kText);
    edit.setup = [signing](const Layout& layout) {
        WriteConfig(layout, signing);
        WriteBytes(layout.Work("MSG.TXT"), kText);
        WriteBytes(layout.Work("JOHN.SIG"), "Regards,\r\nJohn\r\n");
    };
    edit.responders = {{"Kill Message", "\x1b"}, {"Press <ENTER>", "\r"}};
    edit.expected = kText + "Regards,\r\nJohn\r\n";
    rows.push_back({edit});

    // A UU block appended in place: the old text stays in front of whatever
    // part of the block was written.
    Scenario encode = Plain("UuEncodeIntoMessage", {"MSG.TXT"}, ConfigFields{}, kText);
    encode.setup = [](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("MSG.TXT"), kText);
        WriteBytes(layout.Work("DATA.BIN"), std::string(2000, '\x5a'));
    };
    encode.responders = {
        {"Kill Message", "U", 1},
        {"Encode A File Into Message", "E", 1},
        {"Enter Filename", "DATA.BIN\r", 1},
        {"Encode A File Into Message", "\x1b"},
        {"Kill Message", "\x1b"},
        {"Press <ENTER>", "\r"},
    };
    rows.push_back({encode, /*oldPrefixAllowed=*/true});

    // The move into TOLMA.TMP around a PGP run, by rename and (the Win32
    // edition) by copying.
    Scenario sign = Plain("Sign", {"MSG.TXT", "/S"}, ConfigFields{}, kText);
    sign.expected = FakeSigned(kText);
    rows.push_back({sign});
    Scenario sign32 = sign;
    sign32.name = "Win32EditionSign";
    sign32.program = "tolma32";
    rows.push_back({sign32});

    // PGP's result taking the message's identity: written over a message
    // with a second name in place, or over the file a linked message
    // reaches, before the work file takes the message's name again. The
    // second name of a signed message is old or new at every step; a kill
    // while the shorter decryption is written over the longer armour can
    // leave the second name cut (the message's own name stays whole).
    Scenario signLinked = sign;
    signLinked.name = "SignOfAHardLinkedMessage";
    signLinked.setup = [](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("MSG.TXT"), kText);
        fs::create_hard_link(layout.Work("MSG.TXT"), layout.Work("LINK.TXT"));
    };
    signLinked.watched = {"MSG.TXT", "LINK.TXT"};
    rows.push_back({signLinked});
    Scenario signSymlinked = sign;
    signSymlinked.name = "SignOfASymlinkedMessage";
    signSymlinked.setup = [](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("TARGET.TXT"), kText);
        fs::create_symlink("TARGET.TXT", layout.Work("MSG.TXT"));
    };
    rows.push_back({signSymlinked});
    Scenario decryptLinked = Plain("DecryptOfAHardLinkedMessage", {"MSG.TXT", "/D"}, ConfigFields{},
                                   FakeEncrypted(kText));
    decryptLinked.expected = Prefixed(" > ", kText);
    decryptLinked.alsoWhole = {kText};
    decryptLinked.setup = [](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("MSG.TXT"), FakeEncrypted(kText));
        fs::create_hard_link(layout.Work("MSG.TXT"), layout.Work("LINK.TXT"));
    };
    rows.push_back({decryptLinked});

    // The start-up decryption of a quoted encrypted reply: the message as it
    // came is kept beside it while the stripped copy is decrypted; with a
    // second name the stripped (shorter) text is written over it in place.
    const std::string reply = "Hello, you wrote:\r\n\r\n" + Prefixed(" JD> ", FakeEncrypted(kText));
    ConfigFields detect;
    detect.AutoDetect = true;
    Scenario decrypt = Plain("StartUpDecryption", {"MSG.TXT"}, detect, reply);
    decrypt.responders = {{"Decrypt?", "y"}, {"Selection", "\x1b"}, {"Press <ENTER>", "\r"}};
    decrypt.expected = "Hello, you wrote:\r\n\r\n" + Prefixed(" > ", kText);
    // Whole states on the way: the decrypted text before it is quoted.
    decrypt.alsoWhole = {kText};
    rows.push_back({decrypt});
    Scenario linked = decrypt;
    linked.name = "StartUpDecryptionOfALinkedMessage";
    linked.setup = [detect, reply](const Layout& layout) {
        WriteConfig(layout, detect);
        WriteBytes(layout.Work("MSG.TXT"), reply);
        fs::create_hard_link(layout.Work("MSG.TXT"), layout.Work("LINK.TXT"));
    };
    rows.push_back({linked});

    // The Setup screen saves TOLMA.CFG (named by /C) by a rewrite.
    Scenario save = SetupSaveScenario(kText);
    save.name = "SetupSavesConfig";
    save.watched = {"MSG.TXT", "TOLMA.CFG"};
    rows.push_back({save});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Rewrites, KilledRewrite, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<KillRow>& info) {
                             return info.param.scenario.name;
                         });

}  // namespace
}  // namespace tolma::faults
