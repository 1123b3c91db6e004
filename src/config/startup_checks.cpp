#include "config/startup_checks.h"

#include "base/host_text.h"
#include "config/configured_names.h"
#include "console/pipe_write.h"
#include "launch/launch_command.h"

namespace tolma {

namespace {

// Shows the Enter prompt on `row` and waits for Enter.
void PressEnterAt(Console& console, int row) {
    console.GotoXY(1, row);
    PipeWrite(console, "|07Press <|15ENTER|07> To Continue");
    console.WaitForEnter();
}

// Clears the screen and starts a report on its first row. `shownName` is
// the name's cells: a file name is shown as it is, never as colour codes.
void BeginReport(Console& console, std::string_view opening, std::string_view shownName) {
    console.ClrScr();
    console.GotoXY(1, 1);
    PipeWrite(console, opening);
    console.Write(shownName);
}

// The same for a launch program, whose text is in the host's form.
void BeginProgramReport(Console& console, std::string_view opening, const LaunchText& program) {
    BeginReport(console, opening, NameScreenForm(program, console.hostText()));
}

void CheckEditor(RunState& state) {
    Console& console = state.console;
    if (ProgramFound(state.launch.EditorProgram)) return;
    BeginProgramReport(console, "|07The External Editor (|15", state.launch.EditorProgram);
    PipeWrite(console, "|07) ");
    PipeWriteLn(console, "|07You Specified Cannot be found.");
    PressEnterAt(console, 3);
}

void CheckViewer(RunState& state) {
    Console& console = state.console;
    // The viewing operation tests the viewer each time and falls back to the
    // internal one by itself, so nothing is changed here.
    if (IsNone(state.config.ViewerPath) || ProgramFound(state.launch.ViewerProgram)) return;
    BeginProgramReport(console, "|07The external viewer you specified (|15",
                       state.launch.ViewerProgram);
    PipeWriteLn(console, "|07)");
    PipeWriteLn(console, "|07Cannot be found. Using internal viewer instead.");
    PressEnterAt(console, 4);
}

void CheckAfterEdit(RunState& state) {
    Console& console = state.console;
    if (IsNone(state.config.AfterEditUtil) || ProgramFound(state.launch.AfterEditProgram)) return;
    BeginProgramReport(console, "|07The After Edit Utility (|15", state.launch.AfterEditProgram);
    PipeWrite(console, "|07) ");
    PipeWriteLn(console, "|07You Specified Cannot be found.");
    PressEnterAt(console, 3);
    // Off for this run only: the file keeps naming it until Setup saves.
    state.config.AfterEditUtil = kNone;
    state.launch.AfterEditProgram = kNone;
    state.launch.AfterEditArgs = "";
}

void CheckSignature(RunState& state) {
    Console& console = state.console;
    if (IsNone(state.config.SignatureFile) ||
        ConfiguredFileFound(console, state.config.SignatureFile))
        return;
    console.TextColor(7);
    BeginReport(console, "|07Cannot find the signature file you specified (|15",
                state.config.SignatureFile);
    PipeWrite(console, "|07)");
    PressEnterAt(console, 3);
}

}  // namespace

void ReportMissingPrograms(RunState& state) {
    CheckEditor(state);
    CheckViewer(state);
    CheckAfterEdit(state);
    CheckSignature(state);
}

}  // namespace tolma
