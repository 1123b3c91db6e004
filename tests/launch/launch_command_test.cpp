/*
 * Checks how the text of a launch command becomes an argument list and then a child run.
 * SplitAtBlanks() cuts the text, LaunchArguments() decides whether to cut at all, and
 * RunLaunchCommand() passes the list on, here to a backend that records it.
 */
#include "launch/launch_command.h"

#include <gtest/gtest.h>

#include "support/test_backend.h"

namespace tolma {
namespace {

using Words = std::vector<std::string>;

TEST(LaunchCommand, SplitsAtBlanksWithoutQuoting) {
    struct Case {
        const char* text;
        Words words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {"/N  MSG.TXT", {"/N", "MSG.TXT"}},
        {"\tx\x01y\x1fz ", {"x", "y", "z"}},
        {"\"two words\"", {"\"two", "words\""}},
        {"a;rm -rf b", {"a;rm", "-rf", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitAtBlanks(c.text), c.words);
    }
}

// Only a text equal to the whole message name stays in one piece; with "-n " before it, the name
// is cut at its own blank. An empty text gives no argument, not an empty one.
TEST(LaunchCommand, TheMessageNameAloneIsOneArgument) {
    EXPECT_EQ(LaunchArguments("my msg.txt", "my msg.txt"), Words{"my msg.txt"});
    EXPECT_EQ(LaunchArguments("-n my msg.txt", "my msg.txt"), (Words{"-n", "my", "msg.txt"}));
    EXPECT_EQ(LaunchArguments("", ""), Words{});
}

TEST(LaunchCommand, RunsTheProgramWithTheList) {
    test::TestRun run;
    // Answers that the program was not started, with error 2.
    run.backend.onRun = [](const test::ChildRun&) { return ChildResult{false, 2, 0}; };
    RunLaunchCommand(run.console, "/usr/bin/ed", "+3 a b", "a b");
    ASSERT_EQ(run.backend.runs.size(), 1u);
    EXPECT_EQ(run.backend.runs[0].path, "/usr/bin/ed");
    EXPECT_EQ(run.backend.runs[0].args, (Words{"+3", "a", "b"}));
    // A program that could not be started leaves nothing on the screen.
    EXPECT_EQ(run.screen().RowText(1), std::string(80, ' '));
}

}  // namespace
}  // namespace tolma
