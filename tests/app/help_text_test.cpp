#include "app/help_text.h"

#include <gtest/gtest.h>

namespace tolma {
namespace {

TEST(HelpText, OnlyTheExactWordAloneIsAnswered) {
    const OwnFilesPlace place{"/home/u/.config/tolma/", false};
    const std::vector<std::string> runs[] = {
        {},
        {"--HELP"},
        {"-help"},
        {"/help"},
        {"--help "},
        {"--help", "msg.txt"},
        {"msg.txt", "--version"},
        {"--version", "--help"},
        {"--versions"},
        {"-?"},
        {"-h"},  // only where the host takes it for --help
        {"-H"},
    };
    for (const auto& parameters : runs) {
        SCOPED_TRACE(parameters.empty() ? "(none)" : parameters[0]);
        EXPECT_FALSE(HelpOrVersionText(Edition::Dos, parameters, place).has_value());
    }
}

TEST(HelpText, VersionNamesTheProgramAndItsEdition) {
    const OwnFilesPlace place{"", true};
    EXPECT_EQ(HelpOrVersionText(Edition::Dos, {"--version"}, place),
              std::string("tolma 1.20 (DOS edition)\n"));
    EXPECT_EQ(HelpOrVersionText(Edition::Win32, {"--version"}, place),
              std::string("tolma32 1.20 (Win32 edition)\n"));
}

TEST(HelpText, HelpGivesTheUsageSwitchesAndWhereTheFilesAre) {
    const OwnFilesPlace place{"/home/u/.config/tolma/", false};
    const std::string help = *HelpOrVersionText(Edition::Win32, {"--help"}, place);
    // With start position 0, rfind can match only at the very beginning, so this asks whether the
    // text starts with the usage line.
    EXPECT_EQ(help.rfind("Usage: tolma32 MESSAGE-FILE [SWITCH]\n", 0), 0u) << help;
    for (const char* part : {"/E ", "/S ", "/D ", "/A ", "/N ", "/C<file>", "--version",
                             "\n  /home/u/.config/tolma/\n", "TOLMA_HOME"}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    // Plain text for a pipe: no pipe codes, no escape sequences, lines that fit.
    EXPECT_EQ(help.find("|0"), std::string::npos);
    EXPECT_EQ(help.find("|1"), std::string::npos);
    EXPECT_EQ(help.find('\x1b'), std::string::npos);
    std::size_t start = 0;
    for (std::size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    // After the loop start is one past the last line end, so it equals the size only if nothing
    // follows that line end: "ab\n" gives 3 and 3, "ab" gives 0 and 2.
    EXPECT_EQ(start, help.size()) << "the text ends with a line end";
    const std::string here = *HelpOrVersionText(Edition::Dos, {"--help"}, {"", true});
    EXPECT_NE(here.find("\n  the current directory\n"), std::string::npos);
}

// On POSIX: the help names the program as it was started, and "-h" alone
// asks for it; "-h" with anything else, or "-H", is a run as before.
TEST(HelpText, PosixNamesTheProgramAsStartedAndTakesDashH) {
    const OwnFilesPlace place{"", true};
    const HelpConventions posix{"mail-pgp", true};
    const std::string help = *HelpOrVersionText(Edition::Dos, {"--help"}, place, posix);
    EXPECT_EQ(help.rfind("Usage: mail-pgp MESSAGE-FILE [SWITCH]\n"
                         "       mail-pgp --help | --version\n",
                         0),
              0u)
        << help;
    EXPECT_NE(help.find("\n  -h, --help  show this text and exit\n"), std::string::npos) << help;
    EXPECT_EQ(HelpOrVersionText(Edition::Dos, {"-h"}, place, posix), help);
    for (const std::vector<std::string>& run :
         {std::vector<std::string>{"-H"}, {"-h", "msg.txt"}, {"msg.txt", "-h"}, {"-help"}})
        EXPECT_FALSE(HelpOrVersionText(Edition::Dos, run, place, posix).has_value()) << run[0];
    // --version names the release, whatever the program file is called.
    EXPECT_EQ(HelpOrVersionText(Edition::Dos, {"--version"}, place, posix),
              std::string("tolma 1.20 (DOS edition)\n"));
    // Without the host's -h the help lists --help alone.
    const std::string win32 = *HelpOrVersionText(Edition::Win32, {"--help"}, place);
    EXPECT_NE(win32.find("\n  --help      show this text and exit\n"), std::string::npos);
}

}  // namespace
}  // namespace tolma
