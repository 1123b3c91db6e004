// The Setup screen: the eleven settings in the menu window, each changed by
// its item key; Esc saves the record.
#include "config/setup_screen.h"

#include <string>

#include "base/host_text.h"
#include "config/config_file.h"
#include "config/config_file_line.h"
#include "config/configured_names.h"
#include "config/launch_commands.h"
#include "config/setting_fields.h"
#include "config/typed_answer.h"
#include "console/menu.h"
#include "console/pipe_write.h"
#include "launch/launch_command.h"

namespace tolma {

namespace {

constexpr int kNotFoundMilliseconds = 1500;

// Each part is shown up to 79 characters, as the line has room for: a long
// message file name in a launch text is cut on the screen only. Launch
// texts are in the host's form, so they are shown as host names.
std::string Launch(const RunState& state, const LaunchText& program, const LaunchText& args) {
    const HostText host = state.console.hostText();
    return NameScreenForm(CutToCells(program, 79, host), host) + " " +
           NameScreenForm(CutToCells(args, 79, host), host);
}

// Shows a not-found message where SetupField left the cursor, for 1.5
// seconds, then removes it. `shownName` is the name's cells.
void ShowNotFound(Console& console, std::string_view text, std::string_view shownName) {
    PipeWrite(console, text);
    console.Write(shownName);
    console.Delay(kNotFoundMilliseconds);
    console.GotoXY(1, 13);
    console.ClrEol();
}

// A launch program that cannot be found; its text is the host's.
void ShowProgramNotFound(Console& console, const LaunchText& program) {
    ShowNotFound(console, "|15Can't Find |07", NameScreenForm(program, console.hostText()));
}

Str255 AskPath(RunState& state, std::string_view current) {
    return PathAnswer(SetupField(state.console, current));
}

// Items 4 and 8: a file that may be switched off; a missing one is reported
// and stays set.
void ChangeOptionalFile(RunState& state, Str79& file) {
    Str255 answer = AskPath(state, file);
    if (IsNone(answer) || answer.empty())
        file = kNone;
    else if (!TooShort(answer))
        file = answer;
    if (!IsNone(file) && !ConfiguredFileFound(state.console, file))
        ShowNotFound(state.console, "|15Can't Find: |07", file);
}

void ChangeName(RunState& state) {
    Str255 answer = NameAnswer(SetupField(state.console, state.config.UserName));
    if (!TooShort(answer)) state.config.UserName = answer;
}

void ChangePgpPath(RunState& state) {
    Str255 answer = AskPath(state, state.config.PgpPath);
    if (!TooShort(answer)) state.config.PgpPath = WithTrailingSeparator(answer);
}

void ChangeEditor(RunState& state) {
    Str255 answer = AskPath(state, state.config.EditorPath);
    if (TooShort(answer)) return;
    state.config.EditorPath = answer;
    SplitCommands(state);
    // A missing editor is reported and stays set.
    if (!ProgramFound(state.launch.EditorProgram))
        ShowProgramNotFound(state.console, state.launch.EditorProgram);
}

void ChangeKludgeLine(RunState& state) {
    Console& console = state.console;
    console.GotoXY(2, 13);
    console.ClrEol();
    PipeWrite(console, "|15P|07ID, |15T|07EAR, |15B|07OTH, or |15N|07ONE? ");
    switch (ReadAnswerKey(console, "PTBN\r")) {
        case 'P':
            state.config.KludgeLine = "PID";
            break;
        case 'B':
            state.config.KludgeLine = "BOTH";
            break;
        case 'N':
            state.config.KludgeLine = kNone;
            break;
        default:
            state.config.KludgeLine = "TEAR";
            break;
    }
    console.GotoXY(2, 13);
    console.ClrEol();
}

void ChangeViewer(RunState& state) {
    Str255 answer = AskPath(state, state.config.ViewerPath);
    if (TooShort(answer) || IsNone(answer)) {
        state.config.ViewerPath = kNone;
        state.launch.ViewerProgram = kNone;
        state.launch.ViewerArgs = "";
        return;
    }
    state.config.ViewerPath = answer;
    SplitCommands(state);
    if (!ProgramFound(state.launch.ViewerProgram))
        ShowProgramNotFound(state.console, state.launch.ViewerProgram);
}

void ToggleAutoDetect(RunState& state) {
    state.config.AutoDetect = !state.config.AutoDetect;
    state.console.GotoXY(41, 8);
    // "NO " covers the last letter of a YES shown before.
    state.console.Write(state.config.AutoDetect ? "YES" : "NO ");
}

void SwitchAfterEditOff(RunState& state) {
    state.config.AfterEditUtil = kNone;
    state.launch.AfterEditProgram = kNone;
    state.launch.AfterEditArgs = "";
}

void ChangeAfterEdit(RunState& state) {
    Str255 answer = AskPath(state, state.config.AfterEditUtil);
    if (IsNone(answer) || answer.empty()) return SwitchAfterEditOff(state);
    if (TooShort(answer)) return;
    state.config.AfterEditUtil = answer;
    SplitCommands(state);
    if (ProgramFound(state.launch.AfterEditProgram)) return;
    ShowProgramNotFound(state.console, state.launch.AfterEditProgram);
    SwitchAfterEditOff(state);
}

void ChangeTagPath(RunState& state) {
    Str79& tagPath = state.config.TagPath;
    Str255 answer = AskPath(state, tagPath);
    if (IsNone(answer) || answer.empty())
        tagPath = kNone;
    else if (!TooShort(answer))
        tagPath = answer;
    if (!IsNone(tagPath) && !ConfiguredDirFound(state.console, tagPath)) {
        ShowNotFound(state.console, "|15Can't Find The Directory: |07", tagPath);
        tagPath = kNone;
    }
    if (!IsNone(tagPath) && !tagPath.empty()) tagPath = WithTrailingSeparator(tagPath);
}

void ChangeSpellChecker(RunState& state) {
    Str255 answer = AskPath(state, state.config.SpellChecker);
    if (IsNone(answer)) {
        state.config.SpellChecker = kNone;
        SplitCommands(state);
        state.launch.SpellArgs = "";
        return;
    }
    if (TooShort(answer)) return;
    state.config.SpellChecker = answer;
    SplitCommands(state);
    if (ProgramFound(state.launch.SpellProgram)) return;
    ShowProgramNotFound(state.console, state.launch.SpellProgram);
    state.launch.SpellProgram = kNone;
    state.config.SpellChecker = kNone;
    state.launch.SpellArgs = "";
}

// One Setup line: its item key, its row, its label, the column its value
// starts at, the value it shows, and what its key changes.
struct SetupItem {
    char key;
    int row;
    std::string_view label;
    int valueColumn;
    std::string (*valueText)(const RunState& state);
    void (*change)(RunState& state);
    // The change writes the new value itself, over the old one.
    bool showsItsValue = false;
};

// The launch commands show the derived program and arguments, the other
// items their stored value.
constexpr SetupItem kItems[] = {
    {'1', 2, "|151 |07- |15Name: |07", 15,
     [](const RunState& s) { return s.config.UserName.str(); }, ChangeName},
    {'2', 3, "|152 |07- |15Path To PGP: |07", 22,
     [](const RunState& s) { return s.config.PgpPath.str(); }, ChangePgpPath},
    {'3', 4, "|153 |07- |15External Editor: |07", 26,
     [](const RunState& s) { return Launch(s, s.launch.EditorProgram, s.launch.EditorArgs); },
     ChangeEditor},
    {'4', 5, "|154 |07- |15Signature File: |07", 25,
     [](const RunState& s) { return s.config.SignatureFile.str(); },
     [](RunState& s) { ChangeOptionalFile(s, s.config.SignatureFile); }},
    {'5', 6, "|155 |07- |15Kludge Line: |07", 22,
     [](const RunState& s) { return s.config.KludgeLine.str(); }, ChangeKludgeLine},
    {'6', 7, "|156 |07- |15External Viewer: |07", 26,
     [](const RunState& s) { return Launch(s, s.launch.ViewerProgram, s.launch.ViewerArgs); },
     ChangeViewer},
    {'7', 8, "|157 |07- |15Auto-Detect Encrypted Messages? |07", 41,
     [](const RunState& s) { return std::string(s.config.AutoDetect ? "YES" : "NO"); },
     ToggleAutoDetect, true},
    {'8', 9, "|158 |07- |15Default Tagfile: |07", 26,
     [](const RunState& s) { return s.config.DefaultTagFile.str(); },
     [](RunState& s) { ChangeOptionalFile(s, s.config.DefaultTagFile); }},
    {'9', 10, "|159 |07- |15After Edit Util: |07", 26,
     [](const RunState& s) { return Launch(s, s.launch.AfterEditProgram, s.launch.AfterEditArgs); },
     ChangeAfterEdit},
    {'0', 11, "|150 |07- |15Path To Tagline Files: |07", 32,
     [](const RunState& s) { return s.config.TagPath.str(); }, ChangeTagPath},
    {'A', 12, "|15A |07- |15Path To Spell Checker: |07", 32,
     [](const RunState& s) { return Launch(s, s.launch.SpellProgram, s.launch.SpellArgs); },
     ChangeSpellChecker},
};

void DrawScreen(RunState& state) {
    Console& console = state.console;
    console.Window(2, 9, 78, 22);
    console.ClrScr();
    console.GotoXY(2, 1);
    PipeWrite(console, "|15Setup Options |07(|15ESC Quits|07):");
    for (const SetupItem& item : kItems) {
        console.GotoXY(5, item.row);
        PipeWrite(console, item.label);
        console.Write(item.valueText(state));
    }
    // The window's last row names the file Esc writes; it stops short of
    // the bottom-right cell, whose writing would scroll the window.
    console.GotoXY(2, 14);
    WriteConfigFileLine(state, 75);
}

void RedrawValue(RunState& state, const SetupItem& item) {
    Console& console = state.console;
    console.GotoXY(item.valueColumn, item.row);
    console.ClrEol();
    PipeWrite(console, "|07");
    console.Write(item.valueText(state));
}

// The item keys, and Esc, which leaves.
std::string AcceptedKeys() {
    std::string keys;
    for (const SetupItem& item : kItems) keys += item.key;
    return keys + static_cast<char>(kEscKey);
}

const SetupItem* ItemOf(char key) {
    for (const SetupItem& item : kItems)
        if (item.key == key) return &item;
    return nullptr;
}

}  // namespace

void SetupScreen(RunState& state) {
    Console& console = state.console;
    const std::string accepted = AcceptedKeys();
    DrawScreen(state);
    for (;;) {
        console.GotoXY(2, 13);
        PipeWrite(console, "|15Selection|07: ");
        const SetupItem* item = ItemOf(ReadAnswerKey(console, accepted));
        if (!item) break;  // Esc
        item->change(state);
        if (!item->showsItsValue) RedrawValue(state, *item);
    }
    // Leaving always saves, changed or not.
    SaveConfig(state);
}

}  // namespace tolma
