#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "config/config_codec.h"
#include "config/config_file.h"
#include "config_test_support.h"
#include "support/config_builder.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"
#include "tags/signature.h"

namespace tolma {
namespace {

using test::TestRun;
using test::WriteFile;

// A TOLMA.CFG whose programs and files all exist, apart from what a test
// points elsewhere.
struct CheckedConfig {
    test::ScratchDir dir;
    ConfigRecord record = test::NothingSetRecord();

    CheckedConfig() {
        WriteFile("ed", "");
        WriteFile("view", "");
        WriteFile("after", "");
        WriteFile("my.sig", "");
        record.EditorPath = dir / "ed";
        record.ViewerPath = dir / "view";
        record.AfterEditUtil = dir / "after";
        record.SignatureFile = dir / "my.sig";
    }
    void Load(TestRun& run) {
        test::WriteConfigFile("TOLMA.CFG", record);
        run.state.ConfigFileName = "TOLMA.CFG";
        run.state.MessageFileName = "MSG.TXT";
        LoadConfig(run.state);
    }
};

TEST(StartUpChecks, EachMissingThingHasItsOwnScreenThatWaitsForEnter) {
    const struct {
        const char* what;
        Str79 ConfigRecord::*field;
        const char* rows[4];
    } cases[] = {
        {"editor",
         &ConfigRecord::EditorPath,
         {"The External Editor (/no/ed) You Specified Cannot be found.", "",
          "Press <ENTER> To Continue", ""}},
        {"viewer",
         &ConfigRecord::ViewerPath,
         {"The external viewer you specified (/no/ed)",
          "Cannot be found. Using internal viewer instead.", "", "Press <ENTER> To Continue"}},
        {"after-edit",
         &ConfigRecord::AfterEditUtil,
         {"The After Edit Utility (/no/ed) You Specified Cannot be found.", "",
          "Press <ENTER> To Continue", ""}},
        {"signature",
         &ConfigRecord::SignatureFile,
         {"Cannot find the signature file you specified (/no/ed)", "", "Press <ENTER> To Continue",
          ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CheckedConfig config;
        config.record.*c.field = "/no/ed";
        TestRun run;
        run.backend.Type("x");  // ignored: the screen waits for Enter
        EXPECT_THROW(config.Load(run), test::OutOfKeys);
        for (int row = 1; row <= 4; ++row) {
            std::string text(c.rows[row - 1]);
            EXPECT_EQ(run.Text(1, row, 80), text + std::string(80 - text.size(), ' ')) << row;
        }
        // The name is shown in white, the words around it in grey.
        int nameColumn = static_cast<int>(std::string(c.rows[0]).find("/no/ed")) + 1;
        EXPECT_EQ(run.Attr(nameColumn, 1), 0x0F);
        EXPECT_EQ(run.Attr(nameColumn + 6, 1), 0x07);
        EXPECT_EQ(run.Attr(1, 1), 0x07);

        TestRun answered;
        answered.backend.Type("\r");
        config.Load(answered);
        EXPECT_EQ(answered.backend.KeysLeft(), 0u);
        // Loading ends with the screen cleared: no report stays behind.
        for (int row = 1; row <= 4; ++row)
            EXPECT_EQ(answered.Text(1, row, 80), std::string(80, ' ')) << row;
    }
}

TEST(StartUpChecks, OnlyAMissingAfterEditUtilityIsSwitchedOffAndOnlyForThisRun) {
    CheckedConfig config;
    config.record.EditorPath = "/no/ed";
    config.record.AfterEditUtil = "/no/after @F";
    TestRun run;
    run.backend.Type("\r\r");
    config.Load(run);
    EXPECT_EQ(run.state.config.EditorPath, "/no/ed");
    EXPECT_EQ(run.state.launch.EditorProgram, "/no/ed");
    EXPECT_EQ(run.state.config.AfterEditUtil, "NONE");
    EXPECT_EQ(run.state.launch.AfterEditProgram, "NONE");
    EXPECT_EQ(run.state.launch.AfterEditArgs, "");
    // The file still names it.
    std::string file = test::ReadFile("TOLMA.CFG");
    EXPECT_EQ(file.substr(487, 12), "/no/after @F");
}

TEST(StartUpChecks, ANoneViewerShowsNoScreenAndKeepsItsArguments) {
    CheckedConfig config;
    config.record.ViewerPath = "NONE";
    config.record.SignatureFile = "NONE";
    config.record.AfterEditUtil = "NONE";
    TestRun run;
    run.state.launch.ViewerArgs = "kept";
    config.Load(run);  // no key given: any screen would throw
    EXPECT_EQ(run.state.launch.ViewerProgram, "NONE");
    EXPECT_EQ(run.state.launch.ViewerArgs, "kept");
}

// Bare program names are found in PATH as a shell finds them, so "vi" or
// "nano -w @F" passes the check; one found nowhere is still reported.
TEST(StartUpChecks, BareProgramNamesAreFoundInThePath) {
    CheckedConfig config;
    ::mkdir("bin", 0700);
    for (const char* name : {"bin/myed", "bin/myview", "bin/myafter"}) {
        WriteFile(name, "#!/bin/sh\n");
        ::chmod(name, 0700);
    }
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    ::setenv("PATH", (config.dir / "bin").c_str(), 1);
    config.record.EditorPath = "myed -w @F";
    config.record.ViewerPath = "myview";
    config.record.AfterEditUtil = "myafter @F";
    {
        TestRun run;
        config.Load(run);  // no key given: any screen would throw
        EXPECT_EQ(run.state.launch.AfterEditProgram, "myafter");
    }
    config.record.EditorPath = "nosuched";
    TestRun run;
    run.backend.Type("\r");
    config.Load(run);
    ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(run.backend.KeysLeft(), 0u);  // its screen waited for the Enter
}

// TOLMA.CFG holds code page 437 ("gr\x81n" is "grün"): the host looks for
// the name's host form, and the report shows the name's own cells.
TEST(StartUpChecks, ConfiguredNamesAreLookedForInTheHostsForm) {
    const struct {
        HostText host;
        const char* onDisk;  // how the file is named on the disk
        bool found;
    } cases[] = {
        {HostText::Utf8, "gr\xC3\xBCn", true},
        {HostText::Utf8, "gr\x81n", false},
        // Today's bytes: the record's bytes are the name.
        {HostText::Bytes, "gr\x81n", true},
        {HostText::Bytes, "gr\xC3\xBCn", false},
    };
    Str79 ConfigRecord::*const fields[] = {&ConfigRecord::EditorPath, &ConfigRecord::ViewerPath,
                                           &ConfigRecord::AfterEditUtil,
                                           &ConfigRecord::SignatureFile};
    for (const auto& c : cases) {
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            SCOPED_TRACE(std::string(c.onDisk) +
                         (c.host == HostText::Utf8 ? " UTF-8 " : " bytes ") + std::to_string(i));
            Str79 ConfigRecord::*const field = fields[i];
            CheckedConfig config;
            WriteFile(c.onDisk, "");
            config.record.*field = config.dir / "gr\x81n";
            TestRun run;
            run.console.SetHostText(c.host);
            if (c.found) {
                config.Load(run);  // no key given: any screen would throw
                continue;
            }
            run.backend.Type("x");  // ignored: the screen waits for Enter
            EXPECT_THROW(config.Load(run), test::OutOfKeys);
            EXPECT_NE(run.Text(1, 1, 80).find("/gr\x81n"), std::string::npos) << run.Text(1, 1, 80);
        }
    }
}

// The signature file the start-up check finds is the one appended after an
// edit: the whole of the record's name, however long, in the host's form.
TEST(StartUpChecks, TheSignatureFileTheCheckFindsIsTheOneAppended) {
    const struct {
        HostText host;
        std::string record;  // code page 437
        std::string onDisk;
    } cases[] = {
        {HostText::Bytes, std::string(75, 'L') + ".SIG", std::string(75, 'L') + ".SIG"},
        // 40 characters, 75 bytes in UTF-8.
        {HostText::Utf8, "S" + std::string(35, '\x81') + ".SIG",
         [] {
             std::string name = "S";
             for (int i = 0; i < 35; ++i) name += "\xC3\xBC";
             return name + ".SIG";
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        CheckedConfig config;
        WriteFile(c.onDisk, "-- \r\nsig\r\n");
        config.record.SignatureFile = c.record;
        TestRun run;
        run.console.SetHostText(c.host);
        config.Load(run);  // no key given: any screen would throw
        WriteFile("MSG.TXT", "Hello\r\n");
        EXPECT_NO_THROW(AppendSignature(run.state));
        EXPECT_EQ(test::ReadFile("MSG.TXT"), "Hello\r\n-- \r\nsig\r\n");
    }
}
}  // namespace
}  // namespace tolma
