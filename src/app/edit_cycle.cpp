/*
 * Runs the configured programs on the message file, either to edit it or to show it. Editing keeps
 * a fixed order: the editor, the after-edit program if one is set, then either the tagline dialog
 * or the signature and the spell checker offer. Every launch takes the message file name from the
 * shared RunState, so it must be set first.
 */
#include "app/edit_cycle.h"

#include "base/keys.h"
#include "console/input_field.h"
#include "console/pipe_write.h"
#include "files/file_ops.h"
#include "launch/launch_command.h"
#include "tags/signature.h"
#include "tags/tagline_dialog.h"
#include "viewer/viewer.h"

namespace tolma {

namespace {

bool RunConfigured(RunState& state, std::string_view program, std::string_view args) {
    return RunLaunchCommand(state.console, program, args, state.MessageFileName);
}

void ShowMissingEditor(RunState& state) {
    Console& console = state.console;
    console.ClrScr();
    PipeWrite(console, "|07The External Editor (|15");
    console.WriteHostName(state.launch.EditorProgram.view());
    PipeWrite(console, "|07) ");
    PipeWriteLn(console, "|07You Specified Cannot be found.");
    console.WriteLn();
    PipeWrite(console, "|07Press <|15ENTER|07> To Continue");
    console.WaitForEnter();
    console.ClrScr();
}

// Enter counts as no, and y and n work in either case; any other key is ignored and the wait goes
// on.
void OfferSpellChecker(RunState& state) {
    Console& console = state.console;
    console.TextColor(7);
    console.ClrScr();
    console.GotoXY(1, 2);
    PipeWrite(console, "|07Execute Spell Checker|15? |07(|15y|07/|15N|07) ");
    for (;;) {
        std::uint8_t key = UpCase(ReadCharKey(console));
        if (key == kEnterKey || key == 'N') return;
        if (key == 'Y') {
            RunConfigured(state, state.launch.SpellProgram, state.launch.SpellArgs);
            console.ClrScr();
            return;
        }
    }
}

}  // namespace

void EditMessage(RunState& state) {
    EditMessageRanEditor(state);
}

// The result is what the editor's launch reported; later steps don't change it. A missing editor
// gives false before any of them runs.
bool EditMessageRanEditor(RunState& state) {
    Console& console = state.console;
    const LaunchCommands& launch = state.launch;
    if (!ProgramFound(launch.EditorProgram)) {
        ShowMissingEditor(state);
        return false;
    }
    bool edited = RunConfigured(state, launch.EditorProgram, launch.EditorArgs);
    if (!IsNone(launch.AfterEditProgram)) {
        console.ClrScr();
        RunConfigured(state, launch.AfterEditProgram, launch.AfterEditArgs);
    }
    console.ClrScr();
    // The tagline dialog offers the spell checker itself.
    if (!IsNone(state.config.DefaultTagFile)) {
        // Returning here also skips the signature step below, so with a tag file set this function
        // never calls AppendSignature.
        TaglineDialog(state);
        return edited;
    }
    if (!IsNone(state.config.SignatureFile)) AppendSignature(state);
    if (!IsNone(launch.SpellProgram)) OfferSpellChecker(state);
    return edited;
}

void LookAtMessage(RunState& state) {
    Console& console = state.console;
    if (!FileExists(state.MessageFileName)) return;
    const LaunchCommands& launch = state.launch;
    // A viewer that is set but not found falls through to ViewMessage, without a notice.
    if (!IsNone(launch.ViewerProgram) && ProgramFound(launch.ViewerProgram)) {
        RunConfigured(state, launch.ViewerProgram, launch.ViewerArgs);
        console.Window(1, 1, 80, 25);
        console.TextColor(7);
        console.ClrScr();
        return;
    }
    ViewMessage(state);
}

}  // namespace tolma
