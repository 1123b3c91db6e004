#include "app/program.h"

#include <cerrno>

#include "app/command_line.h"
#include "app/edit_cycle.h"
#include "app/kludge_lines.h"
#include "app/main_menu.h"
#include "app/protected_run.h"
#include "app/start_up_files.h"
#include "app/switches.h"
#include "base/host_text.h"
#include "base/run_time_error.h"
#include "base/undo_list.h"
#include "config/config_file.h"
#include "console/frame.h"
#include "console/pipe_write.h"
#include "errlog/error_log.h"
#include "files/file_ops.h"
#include "files/own_files_dir.h"
#include "files/text_file.h"
#include "files/work_files.h"
#include "pgp/detect_encrypted.h"
#include "pgp/message_body.h"
#include "pgp/message_ops.h"
#include "platform/host.h"

namespace tolma {

namespace {

void ShowMissingNameScreen(Console& console) {
    console.ClrScr();
    PipeWriteLn(console, "|07You |04*|12MUST|04* |07specify a filename on the command-line!");
    console.WriteLn();
    PipeWrite(console, "|07Press <|15ENTER|07> To Continue..");
    console.WaitForEnter();
    console.WriteLn();
    console.WriteLn();
}

// A name longer than the host allows is refused whole: cutting it would
// create and sign another file than the one the caller named.
void ShowPathTooLongScreen(Console& console, const std::string& parameter) {
    console.ClrScr();
    PipeWriteLn(console,
                "|12Error|07: this name on the command line is longer than the system allows:");
    console.Write(std::string_view(parameter).substr(0, 160));
    console.Write("...");
    console.WriteLn();
    PipeWriteLn(console, "|07(" + std::to_string(parameter.size()) + " characters; at most " +
                             std::to_string(LongestNameTaken()) + ", and " +
                             std::to_string(platform::LongestName()) +
                             " in one part). Nothing was created.");
    console.WriteLn();
    PipeWrite(console, "|07Press <|15ENTER|07> To Continue..");
    console.WaitForEnter();
    console.WriteLn();
    console.WriteLn();
}

// A declined first-run dialog leaves nothing behind: the message made just
// now goes again (an undo step that only that ending takes).
struct MadeJustNow {
    std::string message;
    Undo undo;
};

void EraseIfDeclined(void* context) {
    const RunEnding& ending = UndoingEnding();
    if (!ending.error && ending.number == 3) EraseFile(static_cast<MadeJustNow*>(context)->message);
}

void CreateEmptyMessage(const std::string& name) {
    // Something that is there but cannot be read (a file without read
    // permission, a directory) is no missing message: making it anew
    // would wipe what it holds.
    if (NameReachesSomething(name)) ThrowIoError(EACCES, IoDirection::Read, name);
    // Made only where nothing holds the name, never through a link.
    OutputFile out(File::CreateExclusive(name));
    out.Write("\r\n");
    out.Close();
}

}  // namespace

namespace {

// Runs the switch's operation; answers the run's exit status.
int RunSwitch(RunState& state) {
    if (state.Switch.size() < 2) return 0;
    Console& console = state.console;
    int status = 0;
    switch (UpCase(state.Switch[1])) {
        case 'E':
            status = RunEditSwitch(state);
            console.ClrScr();
            break;
        case 'S':
            console.ClrScr();
            status = RunSignSwitch(state);
            state.SwitchDone = true;
            break;
        case 'D':
            status = RunDecryptSwitch(state);
            state.SwitchDone = true;
            break;
        case 'A':
            console.ClrScr();
            status = RunEncryptSignSwitch(state);
            state.SwitchDone = true;
            break;
        case 'N':
            console.ClrScr();
            status = RunEncryptSwitch(state);
            state.SwitchDone = true;
            break;
        default:
            break;
    }
    return status;
}

// The longest started-as name the usage line takes: with it the line still
// fits one row.
constexpr std::size_t kLongestUsageName = 32;

// "Usage:" and the program: as it was started where the host names it so,
// otherwise the edition's own program file. The name is shown as it is,
// never read for pipe codes.
void WriteUsageLine(RunState& state) {
    Console& console = state.console;
    PipeWrite(console, "|14Usage: |04");
    if (state.StartedAs.empty())
        console.Write(console.identity().usageProgram);
    else
        console.WriteHostName(CutToCells(state.StartedAs, kLongestUsageName, console.hostText()));
    PipeWriteLn(console, " |15<|07name of message file|15> |15[|07switch|15]");
}

}  // namespace

void ShowUsageScreen(RunState& state) {
    Console& console = state.console;
    console.ClrScr();
    console.WriteLn();
    WriteUsageLine(state);
    console.WriteLn();
    const std::string_view lines[] = {
        "|15<|07name of message file|15> = |07Mandatory",
        "|15[|07switch|15] = |07Optional",
        "|07Switches|15:",
        "|07/E |15- |07Jump Into Message Editor First",
        "|07/S |15- |07Sign Message And Exit",
        "|07/D |15- |07Decrypt Message And Exit",
        "|07/A |15- |07Encrypt & Sign Message And Exit",
        "|07/N |15- |07Encrypt Message And Exit",
        "|07/C|15<|07filename|15> - |07Use |15<|07filename|15> |07As Config File",
    };
    // An empty line follows each of the first four lines, the usage line's
    // included.
    for (int i = 0; i < 9; ++i) {
        PipeWriteLn(console, lines[i]);
        if (i < 3) console.WriteLn();
    }
    // Where '/' begins every absolute path, "/C/etc/x.cfg" still reads as
    // the switch, but "-C" is the form that can never be taken for a path.
    if (platform::SlashSwitchOnlyInDosForms())
        PipeWriteLn(console,
                    "|07-C|15/|07path|15/|07x.cfg |15- |07Form For An Absolute Config Path");
    // An installed copy keeps its files away from the program: say where.
    const OwnFilesPlace ownFiles = OwnFilesPlaceOfThisCopy();
    if (!ownFiles.besideProgram) {
        console.WriteLn();
        PipeWrite(console, "|07TOLMA.CFG |15& |07ERROR.LOG|15: |07");
        console.Write(ownFiles.directory);
        console.WriteLn();
    }
    console.Delay(1000);
}

int ReadCommandLine(RunState& state, const std::vector<std::string>& parameters,
                    DirectoryLock* lock) {
    if (std::optional<std::string> tooLong = TakeParameters(state, parameters)) {
        ShowPathTooLongScreen(state.console, *tooLong);
        ExitProgram(kExitPathTooLong);
    }
    if (state.MessageFileName.empty()) {
        ShowMissingNameScreen(state.console);
        ExitProgram(2);
    }
    // Where the DOS program erased a leftover TOLMA.TMP, it may be the only
    // copy of a message: it is given back instead.
    RefuseWorkFileAsMessage(state);
    const bool recovered = RecoverWorkFile(state, lock ? lock->LeftBy() : std::string());
    // From here on a TOLMA.TMP in this directory is this message's.
    if (lock) lock->Record(MessageRecordName(state.MessageFileName.str()));
    const bool created = !FileExists(state.MessageFileName);
    if (created) CreateEmptyMessage(state.MessageFileName.str());
    // The message's own line end is taken as it came, before PGP or the
    // start-up check rewrite it; a new message is CR LF.
    state.MessageNewline();
    MadeJustNow made{state.MessageFileName.str(), {}};
    if (created) made.undo.Register(&EraseIfDeclined, &made);
    LoadConfig(state);
    made.undo.Release();
    // A recovered text is looked at before anything signs, encrypts or
    // decrypts it: the switch is not run, and the run says so.
    if (recovered && SwitchRunsPgp(state)) {
        state.SwitchDone = true;
        return kExitRecoveredText;
    }
    // The check counts the lines of a mail's body, not its headers.
    if (state.config.AutoDetect)
        OnMessageBody(state, [&] {
            DetectEncrypted(state);
            return Outcome::Cancelled;
        });
    return RunSwitch(state);
}

int ProgramEntry(RunState& state, const std::vector<std::string>& parameters) {
    Console& console = state.console;
    InitConfigFileName(state);
    console.TextColor(7);
    console.ClrScr();
    if (parameters.empty() || parameters[0].find('?') != std::string::npos) {
        ShowUsageScreen(state);
        return 1;
    }
    state.SwitchDone = false;
    // Held until the run ends: a second copy here would take the work files.
    DirectoryLock lock = LockWorkingDirectory(state);
    // A switch that did not do what it was asked says so in the exit status,
    // after the normal end; a menu run ends with 0 whatever happened in it.
    int status = ReadCommandLine(state, parameters, &lock);
    console.FullScreen();
    if (!state.SwitchDone) {
        DrawMainScreen(console);
        DrawBanner(console);
        MainMenu(state);
    }
    FinishRun(state);
    return status;
}

int RunTolma(Backend& backend, Edition edition, const std::vector<std::string>& parameters,
             const std::string& logDirectory, std::string_view startedAs) {
    Console console(backend, edition);
    RunState state(console);
    state.StartedAs = startedAs;
    int code = 0;
    if (!RunProtected([&] { code = ProgramEntry(state, parameters); })) {
        const RunEnding& ending = LastEnding();
        code = ending.number;
        if (ending.error) {
            // The report is written from the cursor on, over whatever showed.
            console.MarkClosingText();
            ReportRunTimeError(console, ErrorOf(ending), logDirectory + "ERROR.LOG");
            // A caller must never be told that a failed run succeeded.
            code = (ending.number & 0xFF) != 0 ? (ending.number & 0xFF) : 1;
        }
    }
    console.Leave();
    return code;
}

}  // namespace tolma
