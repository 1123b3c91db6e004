// The launch commands derived from the four configured commands.
#include "config/launch_commands.h"

#include "base/host_text.h"
#include "config/config_file.h"

namespace tolma {

namespace {

// Splits one configured command into its program text and argument text.
// Without the "@F" placeholder the command is a bare program path and the
// message file is its only argument; with it, the command is split at its
// first space after the placeholder has been replaced. The message file
// name goes in whole: a launch text is never cut, or the program would be
// given another file. The command is code page 437 and is put in the host's
// form before the name goes in, so the name, which came from the host, is
// never converted: a word such as "--file=@F" holds the name's own bytes.
void SplitOne(const Str79& command, bool noneSwitchesOff, const PathText& messageFile,
              HostText host, LaunchText& program, LaunchText& args) {
    const std::string hostCommand = HostForm(command, host);
    program = hostCommand;
    if (noneSwitchesOff && IsNone(command)) return;  // args keep what they held
    std::size_t placeholder = program.view().find("@F");
    if (placeholder == std::string_view::npos) {
        args = messageFile;
        return;
    }
    std::string replaced(hostCommand);
    replaced.replace(placeholder, 2, messageFile.view());
    program = replaced;
    args = program;
    std::size_t space = args.view().find(' ');
    if (space != std::string_view::npos) {
        args.Erase(0, space + 1);
        program.Truncate(space);
    }
    if (args.size() < 2) args = messageFile;
    if (args == program) args = messageFile;
}

}  // namespace

void SplitCommands(RunState& state) {
    const ConfigRecord& c = state.config;
    LaunchCommands& l = state.launch;
    const PathText& name = state.MessageFileName;
    const HostText host = state.console.hostText();
    SplitOne(c.EditorPath, false, name, host, l.EditorProgram, l.EditorArgs);
    SplitOne(c.ViewerPath, true, name, host, l.ViewerProgram, l.ViewerArgs);
    SplitOne(c.AfterEditUtil, true, name, host, l.AfterEditProgram, l.AfterEditArgs);
    SplitOne(c.SpellChecker, true, name, host, l.SpellProgram, l.SpellArgs);
}

}  // namespace tolma
