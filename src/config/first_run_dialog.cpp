// The first-run dialog: one screen per setting, then the record is saved.
#include "config/first_run_dialog.h"

#include "base/run_time_error.h"
#include "config/config_file.h"
#include "config/setting_fields.h"
#include "config/setup_screen.h"
#include "config/typed_answer.h"
#include "console/menu.h"
#include "console/pipe_write.h"

namespace tolma {

namespace {

// A path answer, or "NONE" when it is too short to name anything.
Str255 PathOrNone(std::string_view typed) {
    return TooShort(typed) ? Str255(kNone) : PathAnswer(typed);
}

// Clears the screen and shows a question's prompt on row 2.
void Ask(Console& console, std::string_view prompt) {
    console.ClrScr();
    console.GotoXY(1, 2);
    PipeWrite(console, prompt);
}

Str255 AskField(Console& console, std::string_view prompt) {
    Ask(console, prompt);
    return FirstRunField(console);
}

char AskKey(Console& console, std::string_view prompt, std::string_view accepted) {
    Ask(console, prompt);
    return ReadAnswerKey(console, accepted);
}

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

void AskPersonalSettings(Console& console, ConfigRecord& c) {
    console.TextColor(7);
    c.UserName = NameAnswer(
        AskField(console, "|15Enter Your Username |07(|15The name used in your PGP key|07):"));
    c.PgpPath =
        WithTrailingSeparator(PathAnswer(AskField(console, "|15Enter The Path To PGP|07:")));
    c.EditorPath =
        PathAnswer(AskField(console, "|15Enter The Path And Name Of Your External Editor|07:"));
    c.SignatureFile = PathOrNone(AskField(console,
                                          "|15Enter The Path|07/|15Filename Of Your Default "
                                          "Signature File |07(|15ENTER to disable|07):"));
    c.KludgeLine = KludgeChoice(
        AskKey(console, "|07Append |15P|07ID, |15T|07EAR, |15B|07OTH, or |15N|07ONE To Messages? ",
               "PTBN\r"));
    c.ViewerPath = PathOrNone(AskField(console,
                                       "|15Enter The Path|07/|15Name Of External File Viewer "
                                       "|07(|15ENTER To Use Internal Viewer|07):"));
    c.AutoDetect =
        AskKey(console,
               "|15Auto|07-|15Detect|07/|15Decrypt Encrypted Messages|07? (|15Y|07/|15n|07) ",
               "YN\r") != 'N';
}

void AskTagAndToolSettings(Console& console, ConfigRecord& c) {
    c.DefaultTagFile = PathOrNone(AskField(
        console,
        "|15Enter The Path|07/|15Filename Of Your Default Tagline File |07(|15ENTER To Disable "
        "Taglines|07):"));
    c.AfterEditUtil = PathOrNone(AskField(
        console,
        "|15Enter The Path|07/|15Name Of Your After Edit Utility |07(|15ENTER to disable|07):"));
    Str255 tagPath = AskField(console,
                              "|15Enter The Path Where Your Tagfiles|07/|15Sigfiles Are Stored "
                              "|07(|15ENTER To Abort|07):");
    Str255 tagAnswer = PathAnswer(tagPath);
    c.TagPath =
        (tagPath.empty() || IsNone(tagAnswer)) ? Str255(kNone) : WithTrailingSeparator(tagAnswer);
    c.SpellChecker = PathOrNone(AskField(
        console,
        "|15Enter The Path|07/|15Name Of Your Spell Checker |07(|15ENTER to disable|07):"));
}

}  // namespace

void FirstRunDialog(RunState& state) {
    Console& console = state.console;
    console.TextColor(7);
    console.ClrScr();
    console.GotoXY(1, 2);
    PipeWrite(
        console,
        "|09C|01onfig |09f|01ile |09n|01ot |09f|01ound|07, |09c|01reate|07? (|15Y|07/|15n|07) ");
    if (ReadAnswerKey(console, "YN\r") == 'N') ExitProgram(3);
    ConfigRecord record;
    AskPersonalSettings(console, record);
    AskTagAndToolSettings(console, record);
    state.config = record;
    SaveConfig(state);
}

}  // namespace tolma
