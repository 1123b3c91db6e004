// The first-run dialog: one screen per setting, then the record is saved.
#include "config/first_run_dialog.h"

#include "base/run_time_error.h"
#include "config/config_file.h"
#include "config/config_file_line.h"
#include "config/setting_fields.h"
#include "config/setup_screen.h"
#include "config/typed_answer.h"
#include "console/menu.h"
#include "console/pipe_write.h"
#include "files/bundled_pgp.h"
#include "platform/host.h"

namespace tolma {

namespace {

// A path answer, or "NONE" when it is too short to name anything.
Str255 PathOrNone(std::string_view typed) {
    // The length test sees the text as typed, so a bare Enter becomes NONE without passing through
    // PathAnswer.
    return TooShort(typed) ? Str255(kNone) : PathAnswer(typed);
}

// Every screen of the dialog says on row 5 which file it will write. The
// line is written first, so the prompt leaves the cursor where the answer
// is read.
constexpr int kConfigFileRow = 5;
constexpr std::size_t kConfigFileRoom = 79;

// Clears the screen, names the file on row 5 and shows a prompt on row 2.
void Ask(RunState& state, std::string_view prompt) {
    Console& console = state.console;
    console.ClrScr();
    console.GotoXY(1, kConfigFileRow);
    WriteConfigFileLine(state, kConfigFileRoom);
    console.GotoXY(1, 2);
    PipeWrite(console, prompt);
}

Str255 AskField(RunState& state, std::string_view prompt) {
    Ask(state, prompt);
    return FirstRunField(state.console);
}

char AskKey(RunState& state, std::string_view prompt, std::string_view accepted) {
    Ask(state, prompt);
    return ReadAnswerKey(state.console, accepted);
}

// Enter (or the separator alone) names no directory: it stands for the PGP
// that came with the program, whose directory is stored where there is one,
// so that Setup shows what runs. Without one the lone separator is stored,
// and PGP is looked for again at each run.
Str255 PgpDirectoryAnswer(const Console& console, std::string_view typed) {
    Str255 answer = WithTrailingSeparator(PathAnswer(typed));
    if (!NamesNoPgpDirectory(answer, platform::PathSeparator())) return answer;
    const std::string bundled = DefaultPgpDirectory(console.hostText());
    if (bundled.empty() || bundled.size() > Str79::kCapacity) return answer;
    return Str255(bundled);
}

// Each result fits the record's four-character field. Enter arrives as '\r', matches no case and
// so gives TEAR.
Text<4> KludgeChoice(char key) {
    switch (key) {
        case 'P':
            return "PID";
        case 'B':
            return "BOTH";
        case 'N':
            return kNone;
        default:
            return "TEAR";  // T and Enter
    }
}

void AskPersonalSettings(RunState& state, ConfigRecord& c) {
    state.console.TextColor(7);
    c.UserName = NameAnswer(
        AskField(state, "|15Enter Your Username |07(|15The name used in your PGP key|07):"));
    c.PgpPath = PgpDirectoryAnswer(state.console, AskField(state, "|15Enter The Path To PGP|07:"));
    c.EditorPath =
        PathAnswer(AskField(state, "|15Enter The Path And Name Of Your External Editor|07:"));
    c.SignatureFile = PathOrNone(AskField(state,
                                          "|15Enter The Path|07/|15Filename Of Your Default "
                                          "Signature File |07(|15ENTER to disable|07):"));
    c.KludgeLine = KludgeChoice(
        AskKey(state, "|07Append |15P|07ID, |15T|07EAR, |15B|07OTH, or |15N|07ONE To Messages? ",
               "PTBN\r"));
    c.ViewerPath = PathOrNone(AskField(state,
                                       "|15Enter The Path|07/|15Name Of External File Viewer "
                                       "|07(|15ENTER To Use Internal Viewer|07):"));
    c.AutoDetect =
        AskKey(state,
               "|15Auto|07-|15Detect|07/|15Decrypt Encrypted Messages|07? (|15Y|07/|15n|07) ",
               "YN\r") != 'N';
}

void AskTagAndToolSettings(RunState& state, ConfigRecord& c) {
    c.DefaultTagFile = PathOrNone(AskField(
        state,
        "|15Enter The Path|07/|15Filename Of Your Default Tagline File |07(|15ENTER To Disable "
        "Taglines|07):"));
    c.AfterEditUtil = PathOrNone(AskField(
        state,
        "|15Enter The Path|07/|15Name Of Your After Edit Utility |07(|15ENTER to disable|07):"));
    Str255 tagPath = AskField(state,
                              "|15Enter The Path Where Your Tagfiles|07/|15Sigfiles Are Stored "
                              "|07(|15ENTER To Abort|07):");
    Str255 tagAnswer = PathAnswer(tagPath);
    c.TagPath =
        (tagPath.empty() || IsNone(tagAnswer)) ? Str255(kNone) : WithTrailingSeparator(tagAnswer);
    c.SpellChecker = PathOrNone(AskField(
        state, "|15Enter The Path|07/|15Name Of Your Spell Checker |07(|15ENTER to disable|07):"));
}

}  // namespace

void FirstRunDialog(RunState& state) {
    Console& console = state.console;
    console.TextColor(7);
    console.ClrScr();
    // The question names the file it will create.
    console.GotoXY(1, kConfigFileRow);
    WriteConfigFileLine(state, kConfigFileRoom);
    console.GotoXY(1, 2);
    PipeWrite(
        console,
        "|09C|01onfig |09f|01ile |09n|01ot |09f|01ound|07, |09c|01reate|07? (|15Y|07/|15n|07) ");
    if (ReadAnswerKey(console, "YN\r") == 'N') ExitProgram(3);
    ConfigRecord record;
    AskPersonalSettings(state, record);
    AskTagAndToolSettings(state, record);
    state.config = record;
    SaveConfig(state);
}

}  // namespace tolma
