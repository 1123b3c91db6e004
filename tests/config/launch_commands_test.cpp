/*
 * Checks how a configured command is split into a program and its arguments. Each test puts
 * commands and a message file name into a fresh TestRun, calls SplitCommands on its state and
 * reads the results from run.state.launch. The message file name has to be set before the split,
 * because its text goes into the arguments there. One test also hands the split editor command to
 * RunLaunchCommand and checks the path and argument words that the test backend recorded.
 */
#include "config/launch_commands.h"

#include <gtest/gtest.h>

#include "config/config_file.h"
#include "launch/launch_command.h"
#include "support/test_backend.h"

namespace tolma {
namespace {

using test::TestRun;

// With @F behind a space, the program ends at that command's first space and the first @F gives
// way to the message file name; a second @F stays as text. Without @F the whole command is the
// program, so "Q.EXE /N" keeps its switch there and the name becomes the only argument. A lone @F
// gives the name as both program and arguments.
TEST(SplitCommands, SplitsEachConfiguredCommandAsTheTableSays) {
    const struct {
        const char* command;
        const char* program;
        const char* args;
    } cases[] = {
        {"C:\\BIN\\Q.EXE", "C:\\BIN\\Q.EXE", "C:\\MAIL\\MSG.TXT"},
        {"C:\\BIN\\Q.EXE @F", "C:\\BIN\\Q.EXE", "C:\\MAIL\\MSG.TXT"},
        {"C:\\BIN\\Q.EXE /N @F", "C:\\BIN\\Q.EXE", "/N C:\\MAIL\\MSG.TXT"},
        {"C:\\BIN\\Q.EXE /N", "C:\\BIN\\Q.EXE /N", "C:\\MAIL\\MSG.TXT"},
        {"Q.EXE @F @F", "Q.EXE", "C:\\MAIL\\MSG.TXT @F"},
        {"@F", "C:\\MAIL\\MSG.TXT", "C:\\MAIL\\MSG.TXT"},
        {"Q.EXE @f", "Q.EXE @f", "C:\\MAIL\\MSG.TXT"},  // the placeholder is case-sensitive
        {"Q.EXE -@F", "Q.EXE", "-C:\\MAIL\\MSG.TXT"},
        {"Q.EXE @F x", "Q.EXE", "C:\\MAIL\\MSG.TXT x"},
        {"Q.EXE @Fx", "Q.EXE", "C:\\MAIL\\MSG.TXTx"},
        {" @F", "", "C:\\MAIL\\MSG.TXT"},  // a leading space leaves no program
        {"", "", "C:\\MAIL\\MSG.TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        TestRun run;
        run.state.MessageFileName = "C:\\MAIL\\MSG.TXT";
        ConfigRecord& r = run.state.config;
        // One command goes into four fields, so every row holds the editor, viewer, after-edit and
        // spell pairs to the same splitting rule.
        r.EditorPath = r.ViewerPath = r.AfterEditUtil = r.SpellChecker = c.command;
        SplitCommands(run.state);
        const LaunchCommands& l = run.state.launch;
        const LaunchText* pairs[][2] = {{&l.EditorProgram, &l.EditorArgs},
                                        {&l.ViewerProgram, &l.ViewerArgs},
                                        {&l.AfterEditProgram, &l.AfterEditArgs},
                                        {&l.SpellProgram, &l.SpellArgs}};
        for (auto& pair : pairs) {
            EXPECT_EQ(*pair[0], c.program);
            EXPECT_EQ(*pair[1], c.args);
        }
    }
}

TEST(SplitCommands, NoneSwitchesOffAllButTheEditorAndKeepsTheirArguments) {
    TestRun run;
    run.state.MessageFileName = "MSG.TXT";
    ConfigRecord& r = run.state.config;
    r.EditorPath = r.ViewerPath = r.AfterEditUtil = r.SpellChecker = "NONE";
    // Old text is planted for the viewer and the after-edit utility to tell arguments left alone
    // from arguments cleared. None is planted for the spell checker, so its empty result shows
    // that the message file name was not put there.
    LaunchCommands& l = run.state.launch;
    l.ViewerArgs = "old viewer";
    l.AfterEditArgs = "old util";
    SplitCommands(run.state);
    EXPECT_EQ(l.EditorProgram, "NONE");  // for the editor NONE means nothing
    EXPECT_EQ(l.EditorArgs, "MSG.TXT");
    EXPECT_EQ(l.ViewerProgram, "NONE");
    EXPECT_EQ(l.ViewerArgs, "old viewer");
    EXPECT_EQ(l.AfterEditProgram, "NONE");
    EXPECT_EQ(l.AfterEditArgs, "old util");
    EXPECT_EQ(l.SpellProgram, "NONE");
    EXPECT_EQ(l.SpellArgs, "");
}

// The message file name reaches the program whole, however long: a cut
// name would be another file.
TEST(SplitCommands, AReplacedCommandKeepsTheWholeMessageFileName) {
    for (std::size_t length : {70u, 300u, 4095u}) {
        SCOPED_TRACE(length);
        TestRun run;
        // The slash counts towards the length: 70 gives a slash and 69 letters.
        const std::string name = "/" + std::string(length - 1, 'm');
        run.state.MessageFileName = name;
        // The editor gets the name through @F and the viewer gets it without one, so both ways
        // into the arguments are tried at each length.
        run.state.config.EditorPath = "/usr/bin/ed @F";
        run.state.config.ViewerPath = "/usr/bin/less";
        SplitCommands(run.state);
        EXPECT_EQ(run.state.launch.EditorProgram, "/usr/bin/ed");
        EXPECT_EQ(run.state.launch.EditorArgs, name);
        EXPECT_EQ(run.state.launch.ViewerArgs, name);
    }
}

// The configured command is code page 437 and is put in the host's form
// before the message file name goes in: the name came from the host and
// reaches the program once, as it is, also inside a word.
TEST(SplitCommands, TheCommandTakesTheHostsFormAndTheMessageNamePassesAsItIs) {
    using Words = std::vector<std::string>;
    // The literal is broken before "e.txt" because a hex escape takes in every hex digit that
    // follows, and e is one: \x9Fe would be a single value too large for a char.
    const std::string message =
        "/tmp/gr\xC3\xBC\xC3\x9F"
        "e.txt";
    // Byte 81 in the command becomes C3 BC on a UTF-8 host, while the C3 BC already in the message
    // name has to stay; converting the finished line would change the name as well.
    const struct {
        HostText host;
        const char* command;
        const char* path;
        Words args;
    } cases[] = {
        {HostText::Utf8,
         "/opt/\x81/ed -t \x81 @F",
         "/opt/\xC3\xBC/ed",
         {"-t", "\xC3\xBC", message}},
        {HostText::Utf8, "/opt/\x81/ed --file=@F", "/opt/\xC3\xBC/ed", {"--file=" + message}},
        {HostText::Utf8, "/opt/\x81/ed", "/opt/\xC3\xBC/ed", {message}},
        // Today's bytes.
        {HostText::Bytes, "/opt/\x81/ed -t \x81 @F", "/opt/\x81/ed", {"-t", "\x81", message}},
        {HostText::Bytes, "/opt/\x81/ed --file=@F", "/opt/\x81/ed", {"--file=" + message}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        TestRun run;
        // SplitCommands does the conversion, so the host's form has to be set before it runs.
        run.console.SetHostText(c.host);
        run.state.MessageFileName = message;
        run.state.config.EditorPath = c.command;
        SplitCommands(run.state);
        const LaunchCommands& l = run.state.launch;
        // EditorArgs is a single text, so the division into words shows only in the recorded run.
        // There "--file=" and the name have to arrive as one word.
        RunLaunchCommand(run.console, l.EditorProgram, l.EditorArgs, run.state.MessageFileName);
        ASSERT_EQ(run.backend.runs.size(), 1u);
        EXPECT_EQ(run.backend.runs[0].path, c.path);
        EXPECT_EQ(run.backend.runs[0].args, c.args);
    }
}

// A command of 79 characters that all grow to UTF-8 still leaves room for
// the longest message file name.
TEST(SplitCommands, AGrownCommandKeepsTheWholeMessageFileName) {
    TestRun run;
    run.console.SetHostText(HostText::Utf8);
    const std::string name = "/" + std::string(4094, 'm');
    run.state.MessageFileName = name;
    // 76 characters, a space and @F make 79, the most the field holds. In UTF-8 the 76 grow to 228
    // bytes, and the 4095 bytes of the name still have to fit whole in the arguments.
    run.state.config.EditorPath = std::string(76, '\xDB') + " @F";
    SplitCommands(run.state);
    std::string block;
    for (int i = 0; i < 76; ++i) block += "\xE2\x96\x88";  // full block, three bytes
    EXPECT_EQ(run.state.launch.EditorProgram, block);
    EXPECT_EQ(run.state.launch.EditorArgs, name);
}

}  // namespace
}  // namespace tolma
