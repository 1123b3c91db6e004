// Every message-changing path of the real program, swept with a failure of
// each of its file operations in turn (see fault_sweep.h): after every run
// the message holds its old or its new content, whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/exit_status.h"
#include "fault_sweep.h"
#include "fixtures.h"

namespace tolma::faults {
namespace {

// Big enough that copies go in several blocks.
const std::string kMessage = SampleMessage(700);

// The main menu is left with Esc; screens that wait for Enter get it.
const std::vector<Responder> kLeaveMenu = {
    {"Selection", "\x1b"},
    {"Press <ENTER>", "\r"},
};

Scenario ProbeScenario(const std::string& name, const std::string& operation,
                       const std::string& file, const std::string& old, const std::string& text,
                       const std::string& result) {
    Scenario s;
    s.name = name;
    s.program = "fault_probe";
    s.watched = {file};
    s.args = [=](const Layout&) { return std::vector<std::string>{operation, file, text}; };
    s.setup = [=](const Layout& layout) { WriteBytes(layout.Work(file), old); };
    s.expected = result;
    s.logsErrors = false;
    return s;
}

Scenario KludgeScenario(const std::string& name, const std::string& kludge,
                        const std::string& result) {
    Scenario s;
    s.name = name;
    s.args = [](const Layout&) { return std::vector<std::string>{"MSG.TXT"}; };
    s.setup = [kludge](const Layout& layout) {
        ConfigFields config;
        config.KludgeLine = kludge;
        WriteConfig(layout, config);
        WriteBytes(layout.Work("MSG.TXT"), kMessage);
    };
    s.responders = kLeaveMenu;
    s.expected = result;
    return s;
}

// The PGP paths write the message line by line: a short one keeps the number
// of fault points (each one a run) in bounds, and the block copies are
// covered by the long message of the paths above.
const std::string kPlain = SampleMessage(30);
const std::string kKeyBlock =
    "-----BEGIN PGP PUBLIC KEY BLOCK-----\r\nVersion: 2.6.3i\r\n\r\nmQBNAzFAKEKEY\r\n-----END PGP "
    "PUBLIC KEY BLOCK-----\r\n";

// Screens the PGP paths may show: the error report, the recipient prompt,
// the decryption question; then the main menu is left.
const std::vector<Responder> kPgpAnswers = {
    {"Press <ENTER>", "\r"},
    {"Enter Recipients Name", "bob\r"},
    {"Decrypt?", "y"},
    {"Selection", "\x1b"},
};

Scenario PgpScenario(const std::string& name, const std::string& option, const std::string& message,
                     const std::string& pgpMode, std::optional<std::string> result) {
    Scenario s;
    s.name = name;
    s.args = [option](const Layout&) {
        std::vector<std::string> args{"MSG.TXT"};
        if (!option.empty()) args.push_back(option);
        return args;
    };
    s.setup = [message](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("MSG.TXT"), message);
    };
    if (!pgpMode.empty()) s.env.push_back({"FAULT_PGP", pgpMode});
    s.responders = kPgpAnswers;
    // A PGP run that fails shows its report and leaves the message as it was.
    s.silentAllowed = true;
    s.expected = result ? result : message;
    s.expectChange = result.has_value();
    if (pgpMode == "no-output") s.cleanStatus = tolma::kExitNoResult;
    if (pgpMode.rfind("fail", 0) == 0 && !option.empty()) s.cleanStatus = tolma::kExitPgpFailed;
    return s;
}

// A UU block as uuencode writes it, lines ending in CR LF.
std::string UuBlock(const std::string& name, const std::string& data) {
    auto put = [](int sixBits) { return static_cast<char>(sixBits ? sixBits + 32 : '`'); };
    std::string out = "begin 644 " + name + "\r\n";
    for (std::size_t i = 0; i < data.size(); i += 45) {
        std::size_t n = std::min<std::size_t>(45, data.size() - i);
        out += put(static_cast<int>(n));
        for (std::size_t j = 0; j < n; j += 3) {
            unsigned char a = data[i + j], b = j + 1 < n ? data[i + j + 1] : 0,
                          c = j + 2 < n ? data[i + j + 2] : 0;
            out += put(a >> 2);
            out += put(((a & 3) << 4) | (b >> 4));
            out += put(((b & 15) << 2) | (c >> 6));
            out += put(c & 63);
        }
        out += "\r\n";
    }
    return out + "`\r\nend\r\n";
}

std::vector<Scenario> Scenarios() {
    std::vector<Scenario> all;
    const std::string tagline = "A new tagline for the file\r\n";
    all.push_back(ProbeScenario("RewriteFile", "rewrite", "MSG.TXT", kMessage, "brand new\r\n",
                                "brand new\r\n"));
    all.push_back(ProbeScenario("AppendToFileSafely", "append-safely", "MSG.TXT", kMessage + "\x1a",
                                tagline, kMessage + tagline));
    all.push_back(ProbeScenario("AppendToFileInPlace", "append-in-place", "TAGS.TAG", kMessage,
                                tagline, kMessage + tagline));
    all.push_back(KludgeScenario("KludgePid", "PID", kPidLine + kMessage));
    all.push_back(KludgeScenario("KludgeTear", "TEAR", kMessage + kTearLine));
    Scenario both = KludgeScenario("KludgeBoth", "BOTH", kPidLine + kMessage + kTearLine);
    all.push_back(both);
    // The message on another file system than the working directory, named by
    // its absolute path, as mail readers hand it over: the new message is
    // made in a scratch file beside it, whose every operation is swept too.
    for (const char* kludge : {"PID", "BOTH"}) {
        Scenario shm = KludgeScenario(
            std::string("Kludge") + (kludge[0] == 'P' ? "Pid" : "Both") + "OnAnotherFileSystem",
            kludge, kPidLine + kMessage + (kludge[0] == 'B' ? kTearLine : ""));
        shm.messageElsewhere = true;
        shm.args = [](const Layout& layout) {
            return std::vector<std::string>{layout.elsewhere + "/MSG.TXT"};
        };
        shm.setup = [kludge](const Layout& layout) {
            ConfigFields config;
            config.KludgeLine = kludge;
            WriteConfig(layout, config);
            WriteBytes(layout.elsewhere + "/MSG.TXT", kMessage);
        };
        all.push_back(shm);
    }

    const std::string quoted = Prefixed(" > ", kPlain);
    all.push_back(PgpScenario("Sign", "/S", kPlain, "", FakeSigned(kPlain)));
    all.push_back(PgpScenario("Encrypt", "/N", kPlain, "", FakeEncrypted(kPlain)));
    all.push_back(PgpScenario("EncryptSign", "/A", kPlain, "", FakeEncrypted(kPlain)));
    // A fault while the decrypted text is being quoted leaves PGP's whole
    // output, the decrypted text, as the message.
    Scenario decrypt = PgpScenario("Decrypt", "/D", FakeEncrypted(kPlain), "", quoted);
    decrypt.alsoWhole = {kPlain};
    all.push_back(decrypt);
    for (const char* mode : {"fail", "fail-partial", "no-output"}) {
        std::string suffix = mode == std::string("fail")           ? "Fails"
                             : mode == std::string("fail-partial") ? "FailsHalfway"
                                                                   : "WritesNothing";
        all.push_back(PgpScenario("Sign" + suffix, "/S", kPlain, mode, std::nullopt));
        all.push_back(PgpScenario("Encrypt" + suffix, "/N", kPlain, mode, std::nullopt));
        all.push_back(PgpScenario("EncryptSign" + suffix, "/A", kPlain, mode, std::nullopt));
        all.push_back(
            PgpScenario("Decrypt" + suffix, "/D", FakeEncrypted(kPlain), mode, std::nullopt));
    }

    // The Win32 edition moves files by copying them, a path of its own.
    for (Scenario win32 :
         {PgpScenario("Sign", "/S", kPlain, "", FakeSigned(kPlain)),
          PgpScenario("SignFailsHalfway", "/S", kPlain, "fail-partial", std::nullopt),
          PgpScenario("DecryptWritesNothing", "/D", FakeEncrypted(kPlain), "no-output",
                      std::nullopt),
          decrypt}) {
        win32.name = "Win32Edition" + win32.name;
        win32.program = "tolma32";
        all.push_back(win32);
    }

    // The start-up check finds a quoted encrypted reply, strips it and
    // decrypts it; the main menu follows.
    const std::string reply =
        "Hello, you wrote:\r\n\r\n" + Prefixed(" JD> ", FakeEncrypted(kPlain));
    for (const char* mode : {"", "fail", "fail-partial"}) {
        std::string suffix = *mode ? (mode == std::string("fail") ? "Fails" : "FailsHalfway") : "";
        Scenario detect =
            PgpScenario("DetectEncrypted" + suffix, "", reply, mode,
                        *mode ? std::nullopt
                              : std::optional<std::string>("Hello, you wrote:\r\n\r\n" + quoted));
        // A fault while the original is put back after a failed decryption
        // leaves the reply stripped of its quote prefixes, whole; one while
        // the decrypted text is quoted leaves that text, whole.
        detect.alsoWhole = {"Hello, you wrote:\r\n\r\n" + FakeEncrypted(kPlain), kPlain};
        detect.setup = [reply](const Layout& layout) {
            ConfigFields config;
            config.AutoDetect = true;
            WriteConfig(layout, config);
            WriteBytes(layout.Work("MSG.TXT"), reply);
        };
        all.push_back(detect);
    }

    // Key management: the public key appended to the message.
    Scenario key = PgpScenario("AppendPublicKey", "", kPlain, "", kPlain + "\r\n" + kKeyBlock);
    key.responders = {
        {"Press <ENTER>", "\r"},
        {"Append Your Public Key", "1", 1},
        {"Quit Back To Main Menu", "\x1b"},
        {"Kill Message", "M", 1},
        {"Kill Message", "\x1b"},
    };
    key.silentAllowed = false;
    all.push_back(key);

    // The edit cycle: the editor (a program that changes nothing), then the
    // tagline dialog accepts its tagline with the signature; or, with no
    // tagline file, the signature alone.
    const std::string signature = "Regards,\r\nJohn\r\n";
    const std::string smilingCat = "Never trust a smiling cat.";
    for (bool withTagline : {true, false}) {
        Scenario edit;
        edit.name = withTagline ? "TaglineDialogAccepts" : "EditAppendsSignature";
        edit.args = [](const Layout&) { return std::vector<std::string>{"MSG.TXT", "/E"}; };
        edit.setup = [=](const Layout& layout) {
            ConfigFields config;
            // Named as the user would from the message's directory: the
            // dialog keeps 40 characters of the signature file's name.
            config.SignatureFile = "JOHN.SIG";
            if (withTagline) config.DefaultTagFile = "CATS.TAG";
            WriteConfig(layout, config);
            WriteBytes(layout.Work("MSG.TXT"), kMessage);
            WriteBytes(layout.Work("JOHN.SIG"), signature);
            WriteBytes(layout.Work("CATS.TAG"), smilingCat + "\r\n");
        };
        edit.responders = {
            {"Use This Tagline", "Y"}, {"Kill Message", "\x1b"}, {"Press <ENTER>", "\r"}};
        if (withTagline) {
            edit.expected = kMessage + signature + "\r\n... " + smilingCat + "\r\n";
            // The signature is appended first, in a step of its own.
            edit.alsoWhole = {kMessage + signature};
        } else {
            edit.expected = kMessage + signature;
        }
        all.push_back(edit);
    }

    // Tagline capture: the internal viewer shows the message, Alt-A adds the
    // tagline on the screen to the tagline file.
    Scenario capture;
    capture.name = "TaglineCapture";
    capture.args = [](const Layout&) { return std::vector<std::string>{"MSG.TXT"}; };
    const std::string captured = "A tagline worth keeping";
    const std::string shortMessage = SampleMessage(5) + "\r\n... " + captured + "\r\n";
    const std::string tagFile = SampleMessage(500);
    capture.setup = [=](const Layout& layout) {
        ConfigFields config;
        config.DefaultTagFile = layout.Work("KEEP.TAG");
        WriteConfig(layout, config);
        WriteBytes(layout.Work("MSG.TXT"), shortMessage);
        WriteBytes(layout.Work("KEEP.TAG"), tagFile);
    };
    capture.watched = {"KEEP.TAG", "MSG.TXT"};
    capture.expected = tagFile + captured + "\r\n";
    capture.responders = {
        {"Kill Message", "L", 1},
        {"... " + captured,
         "\x1b"
         "a",
         1},
        {"... " + captured, "\x1b"},
        {"Kill Message", "\x1b"},
    };
    all.push_back(capture);

    // UU: a file encoded into the message; a block in the message decoded
    // to a file in the working directory.
    std::string data;
    for (int i = 0; i < 3000; ++i) data += static_cast<char>((i * 7 + i / 13) & 0xFF);
    Scenario encode;
    encode.name = "UuEncodeIntoMessage";
    encode.args = [](const Layout&) { return std::vector<std::string>{"MSG.TXT"}; };
    encode.setup = [=](const Layout& layout) {
        WriteConfig(layout, ConfigFields{});
        WriteBytes(layout.Work("MSG.TXT"), kMessage);
        WriteBytes(layout.Work("DATA.BIN"), data);
    };
    encode.responders = {
        {"Kill Message", "U", 1},
        {"Encode A File Into Message", "E", 1},
        {"Enter Filename", "DATA.BIN\r", 1},
        {"Encode A File Into Message", "\x1b"},
        {"Kill Message", "\x1b"},
        {"Press <ENTER>", "\r"},
    };
    // A data line that cannot be written is reported on the screen ("Error
    // writing to file"), and the message keeps its old content.
    encode.silentAllowed = true;
    all.push_back(encode);

    // The second time the target exists already and the user lets it be
    // overwritten: the old file must not be lost to a failed decode.
    for (bool overwrite : {false, true}) {
        Scenario decode;
        decode.name = overwrite ? "UuDecodeOverAFile" : "UuDecodeToFile";
        decode.args = [](const Layout&) { return std::vector<std::string>{"MSG.TXT"}; };
        decode.watched = {"DATA.BIN", "MSG.TXT"};
        decode.setup = [=](const Layout& layout) {
            WriteConfig(layout, ConfigFields{});
            WriteBytes(layout.Work("MSG.TXT"), UuBlock("DATA.BIN", data));
            if (overwrite) WriteBytes(layout.Work("DATA.BIN"), kMessage);
        };
        decode.expected = data;
        decode.responders = {
            {"Kill Message", "U", 1},
            {"Decode The Message To File", "D", 1},
            {"Enter Path To Decode File To", ".\r", 1},
            {"Overwrite? [Y/N]", "Y", 1},
            {"Decode The Message To File", "\x1b"},
            {"Kill Message", "\x1b"},
            {"Press <ENTER>", "\r"},
        };
        // A target the system refuses to make (no permission) is reported
        // on the screen and the UU menu comes back, the old file kept.
        decode.silentAllowed = true;
        all.push_back(decode);
    }

    // Saving TOLMA.CFG (the Setup screen left with Esc): a file longer than
    // one record is written back as the one record, through a replace that
    // never leaves it cut short.
    Scenario save = SetupSaveScenario(kMessage);
    save.name = "SaveConfig";
    save.watched = {"TOLMA.CFG", "MSG.TXT"};
    save.expected = [] {
        ConfigFields config;
        config.PgpPath = "/usr/local/pgp/";
        return EncodeConfig(config);
    }();
    all.push_back(save);

    // The same paths on a disk that stays full: once a call has failed, every
    // later call of its kind fails as well, the ways of putting things back
    // included.
    std::vector<Scenario> sticky;
    for (const Scenario& scenario : all) {
        static const char* const names[] = {"KludgeBoth",           "SignFailsHalfway",
                                            "DecryptWritesNothing", "KludgeBothOnAnotherFileSystem",
                                            "DetectEncryptedFails", "TaglineDialogAccepts",
                                            "TaglineCapture",       "UuDecodeOverAFile",
                                            "SaveConfig",           "AppendToFileInPlace"};
        for (const char* name : names)
            if (scenario.name == name) {
                Scenario full = scenario;
                full.name = "StaysFull" + full.name;
                full.sticky = true;
                sticky.push_back(full);
            }
    }
    all.insert(all.end(), sticky.begin(), sticky.end());
    return all;
}

void RecordFigures(const std::string& name, const SweepFigures& f) {
    char line[512];
    std::snprintf(
        line, sizeof line,
        "faults %-24s points %4d errnos %zu runs %5d lost %d crashed %d hung %d unreported %d "
        "silent %d terminal %d unreached %d slowest %ld ms\n",
        name.c_str(), f.points, SweepErrnos().size(), f.runs, f.lost, f.crashed, f.hung,
        f.unreported, f.silent, f.terminal, f.unreached, f.slowestMs);
    std::fputs(line, stdout);
    if (const char* file = std::getenv("TOLMA_FAULT_FIGURES")) {
        std::ofstream out(file, std::ios::app);
        out << line;
    }
}

class FaultSweep : public ::testing::TestWithParam<Scenario> {};

TEST_P(FaultSweep, LosesNothing) {
    const Scenario& scenario = GetParam();
    SweepFigures figures = RunSweep(scenario);
    ASSERT_TRUE(figures.cleanProblem.empty()) << figures.cleanProblem;
    RecordFigures(scenario.name, figures);
    EXPECT_GT(figures.points, 0);
    if (!std::getenv("TOLMA_FAULT_ONLY")) {
        EXPECT_EQ(figures.runs, figures.points * static_cast<int>(SweepErrnos().size()));
    }
    EXPECT_EQ(figures.lost, 0);
    EXPECT_EQ(figures.crashed, 0);
    EXPECT_EQ(figures.hung, 0);
    EXPECT_EQ(figures.unreported, 0);
    EXPECT_EQ(figures.terminal, 0);
    if (!scenario.silentAllowed) {
        EXPECT_EQ(figures.silent, 0);
    }
    // Every counted call was reached again when it was the one to fail: the
    // path runs the same way each time, so the sweep covered what it counted.
    EXPECT_EQ(figures.unreached, 0);
    for (const std::string& failure : figures.failures) ADD_FAILURE() << failure;
}

INSTANTIATE_TEST_SUITE_P(Paths, FaultSweep, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return info.param.name;
                         });

// The sweep itself must see a loss where there is one: truncating the file
// and writing it anew loses the message when a write fails.
TEST(FaultSweepCheck, CatchesAnUnsafeOverwrite) {
    Scenario unsafe = ProbeScenario("Overwrite", "overwrite", "MSG.TXT", kMessage, "brand new\r\n",
                                    "brand new\r\n");
    SweepFigures figures = RunSweep(unsafe);
    ASSERT_TRUE(figures.cleanProblem.empty()) << figures.cleanProblem;
    EXPECT_GT(figures.lost, 0);
}

// And a program that waits for a key nobody types is a hang, ended and
// reported, not a test that never returns.
TEST(FaultSweepCheck, EndsAndReportsAHang) {
    Scenario waiting = KludgeScenario("Waiting", "PID", kPidLine + kMessage);
    waiting.responders.clear();
    waiting.timeoutMs = 1500;
    SweepFigures figures = RunSweep(waiting);
    EXPECT_NE(figures.cleanProblem.find("(hung)"), std::string::npos) << figures.cleanProblem;
}

}  // namespace
}  // namespace tolma::faults
