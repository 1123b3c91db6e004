// tolma-make-config --print: a TOLMA.CFG the program saved reads back as the
// settings that make the same record again, and a file that is no record is
// refused.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "support/run_tool.h"
#include "support/scratch_dir.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::ReadFile;
using test::RunTool;
using test::TestRun;
using test::WriteFile;

std::string Tool() {
    return TOLMA_MAKE_CONFIG;
}

// The printed "Name = value" lines as the tool's "Name=value" settings.
std::vector<std::string> AsSettings(const std::string& printed) {
    std::vector<std::string> settings;
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        // The search stops at the first " = ", so a value that contains the same three characters
        // stays whole. "KludgeLine = BOTH" becomes "KludgeLine=BOTH".
        std::size_t equals = line.find(" = ");
        // EXPECT_NE reports a bad line but does not stop, so the test below is still needed: npos
        // + 3 would wrap round to 2 and build a nonsense setting.
        EXPECT_NE(equals, std::string::npos) << line;
        if (equals != std::string::npos)
            settings.push_back(line.substr(0, equals) + "=" + line.substr(equals + 3));
    }
    return settings;
}

TEST(MakeConfigPrint, ASavedRecordPrintsAsTheSettingsThatMakeItAgain) {
    test::ScratchDir dir;
    TestRun run;
    run.state.ConfigFileName = "TOLMA.CFG";
    ConfigRecord& r = run.state.config;
    r.UserName = "Ann Example";
    r.PgpPath = "/usr/libexec/tolma/";
    r.EditorPath = "/usr/bin/editor @F";
    r.SignatureFile = "NONE";
    r.KludgeLine = "BOTH";
    r.ViewerPath = "NONE";
    r.AutoDetect = true;
    r.DefaultTagFile = "/home/ann/j\x81rgen.tag";  // code page 437 u-umlaut
    r.AfterEditUtil = "NONE";
    r.TagPath = "/home/ann/";
    r.SpellChecker = "NONE";
    SaveConfig(run.state);

    // The C locale makes the tool print byte 81 as it is stored. The output is fed back as
    // settings further down, so it has to carry the record's own bytes and not their UTF-8 form.
    ASSERT_EQ(RunTool({"env", "LC_ALL=C", Tool(), "--print", "TOLMA.CFG"}, "printed"), 0);
    const std::string printed = ReadFile("printed");
    EXPECT_EQ(printed,
              "UserName = Ann Example\n"
              "PgpPath = /usr/libexec/tolma/\n"
              "EditorPath = /usr/bin/editor @F\n"
              "SignatureFile = NONE\n"
              "KludgeLine = BOTH\n"
              "ViewerPath = NONE\n"
              "AutoDetect = 1\n"
              "DefaultTagFile = /home/ann/j\x81rgen.tag\n"
              "AfterEditUtil = NONE\n"
              "TagPath = /home/ann/\n"
              "SpellChecker = NONE\n");

    std::vector<std::string> make = {Tool(), "AGAIN.CFG"};
    // The settings follow the new file's name on the command line, one argument each, so the blank
    // in "Ann Example" needs no quoting.
    for (const std::string& setting : AsSettings(printed)) make.push_back(setting);
    ASSERT_EQ(RunTool(make), 0);
    // Comparing whole files also covers bytes that --print does not show, which a comparison of
    // the printed settings would miss.
    EXPECT_EQ(ReadFile("AGAIN.CFG"), ReadFile("TOLMA.CFG"));

    // A UTF-8 terminal shows the code page 437 text as its characters.
    ASSERT_EQ(RunTool({"env", "LC_ALL=C.UTF-8", Tool(), "--print", "TOLMA.CFG"}, "utf8"), 0);
    EXPECT_NE(ReadFile("utf8").find("DefaultTagFile = /home/ann/j\xc3\xbcrgen.tag\n"),
              std::string::npos);
}

TEST(MakeConfigPrint, AFileThatIsNoRecordIsRefused) {
    test::ScratchDir dir;
    struct Case {
        const char* name;
        std::string bytes;
    };
    // 725 and 727 lie one byte either side of 726, so a size check that is off by one in either
    // direction would show up here.
    const Case cases[] = {{"EMPTY.CFG", ""},
                          {"SHORT.CFG", std::string(725, '\0')},
                          {"LONG.CFG", std::string(727, '\0')}};
    for (const Case& c : cases) {
        WriteFile(c.name, c.bytes);
        // Status 2 means that the file is there but is no record. The output has to stay empty, so
        // that a caller never picks up settings from a refused file.
        EXPECT_EQ(RunTool({Tool(), "--print", c.name}, "out"), 2) << c.name;
        EXPECT_EQ(ReadFile("out"), "") << c.name;
    }
    // A missing file gives 1 and not 2, which lets a script tell it from a file with the wrong
    // contents.
    EXPECT_EQ(RunTool({Tool(), "--print", "MISSING.CFG"}, "out"), 1);
}

}  // namespace
}  // namespace tolma
