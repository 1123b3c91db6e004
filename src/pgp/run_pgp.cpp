#include "pgp/run_pgp.h"

#include <string>

#include "console/pipe_write.h"
#include "files/bundled_pgp.h"
#include "files/file_ops.h"
#include "files/work_file_guard.h"
#include "pgp/pgp_output.h"
#include "pgp/pgp_verdict.h"
#include "platform/host.h"

namespace tolma {

namespace {

// The row under the command line: 80 horizontal line characters (0xC4).
void DrawSeparatorRow(Console& console) {
    PipeWrite(console, "|09" + std::string(80, '\xC4'));
}

// Writes the separator row from column 1 of row 3; the cursor then stands at
// column 1 of row 4, where PGP's own output begins.
void DrawSeparatorAtRow3(Console& console) {
    console.GotoXY(1, 3);
    DrawSeparatorRow(console);
}

// PGP's last lines on rows 5 to 24 below the report's three, the reason of
// the failure among them; the cursor goes back to the report's third row.
void ShowPgpLastLines(Console& console) {
    constexpr int kFirstRow = 5, kLastRow = 24;
    const std::vector<std::string> own = PgpOwnLines(PgpOutputLines(console));
    std::size_t count = own.size();
    while (count > 0 && own[count - 1].empty()) --count;
    const std::size_t rows = kLastRow - kFirstRow + 1;
    const std::size_t first = count > rows ? count - rows : 0;
    const int reportRow = console.screen().CursorRow();
    for (std::size_t i = first; i < count; ++i) {
        console.GotoXY(1, kFirstRow + static_cast<int>(i - first));
        PipeWrite(console, "|07");
        console.Write(std::string_view(own[i]).substr(0, 80));
    }
    console.GotoXY(1, reportRow);
}

}  // namespace

std::uint16_t PgpRun::Number() const {
    if (child.started) return child.status;
    // A launch that failed without a number of its own still must not read
    // as success on the screen.
    return static_cast<std::uint16_t>(child.startError != 0 ? child.startError : 1);
}

Str255 PgpProgramPath(const RunState& state) {
    Str255 path(state.config.PgpPath.view());
    // A record that names no directory (one an earlier first run stored, or
    // one made by hand) runs the PGP that came with the program; without
    // one it stays as written.
    if (NamesNoPgpDirectory(path, platform::PathSeparator())) {
        const std::string bundled = DefaultPgpDirectory(state.console.hostText());
        if (!bundled.empty()) path = bundled;
    }
    path += platform::PgpProgramName();
    return path;
}

PgpRun RunPgp(RunState& state, const PgpTail& tail, std::size_t limit,
              const PgpPreparation& preparation) {
    Console& console = state.console;
    const Str255 program = PgpProgramPath(state);
    Str255 shownProgram = program;
    shownProgram.Truncate(limit);
    Str255 shown = tail.Shown(limit, console.hostText());

    PipeWriteLn(console, "|14Executing External Program: |07");
    console.Write(shownProgram.view());
    console.Write(' ');
    console.Write(shown.view());
    if (preparation.pointA && !preparation.pointA()) return PgpRun{{}, false};
    DrawSeparatorAtRow3(console);
    if (preparation.pointB && !preparation.pointB()) return PgpRun{{}, false};
    // The limits cut only what is shown: a host command line has no 126
    // character limit, and a cut message file name would send PGP's output
    // to another file.
    // PgpPath and the names are code page 437; PGP gets the host's form.
    PgpRun run{console.RunInScreen(HostForm(program, console.hostText()),
                                   tail.Arguments(console.hostText()))};
    // What PGP said last is read again where it matters: below the menu,
    // after a switch run, below the error report.
    state.PgpVerdict = run.child.started ? PgpVerdictLine(PgpOutputLines(console)) : "";
    return run;
}

void MessageWorkFile::Leave() {
    if (!holds_ || left_) return;
    // Leaving early (Ctrl-Break at the report, a failed read): the message
    // must not stay behind in the work file.
    left_ = true;
    leave_.Release();
    PutBack();
    disarm_.Release();
    DisarmWorkFileGuard();
}

void MessageWorkFile::LeaveForUndo(void* work) {
    static_cast<MessageWorkFile*>(work)->Leave();
}

void MessageWorkFile::DisarmForUndo(void*) {
    DisarmWorkFileGuard();
}

bool MessageWorkFile::MoveIn() {
    const std::string message = state_.MessageFileName.str();
    identity_ = IdentityOf(message);
    // A start takes a TOLMA.TMP back only when no one else may read or
    // write it, so the message is made owner-only before it moves there;
    // its own bits return with it.
    const unsigned mode = MakeOwnerOnly(message);
    // A DOS rename never replaces, so a move that did not happen leaves the
    // message where it was, and nothing below may treat TOLMA.TMP as it.
    if (RenameFile(state_.edition(), message, kWorkFile) != 0) {
        GiveMode(message, mode);
        return false;
    }
    if (RulesOf(state_.edition()).moveRule == MoveRule::CopyOver) {
        EraseFile(message);
        // A copy whose original stays is no move: PGP would take the
        // original for its output.
        if (FileExists(message)) {
            EraseFile(kWorkFile);
            GiveMode(message, mode);
            return false;
        }
    }
    holds_ = true;
    messageMode_ = mode;
    ArmWorkFileGuard(kWorkFile, message, mode);
    disarm_.Register(&DisarmForUndo, nullptr);
    leave_.Register(&LeaveForUndo, this);
    return true;
}

void MessageWorkFile::Adopt() {
    if (!holds_) return;
    // The result is whole under the message's name from here on, and the
    // work file may be overwritten on the way: a signal must no longer put
    // the work file back over the result.
    holds_ = false;
    leave_.Release();
    disarm_.Release();
    DisarmWorkFileGuard();
    GiveResultTheIdentity(identity_, state_.MessageFileName.str(), kWorkFile);
}

std::string MessageWorkFile::OriginalTextPath() const {
    return tolma::OriginalTextPath(identity_, kWorkFile);
}

void MessageWorkFile::PutBack() {
    if (!holds_) return;
    const std::string message = state_.MessageFileName.str();
    if (FileExists(kWorkFile)) {
        // The work file takes the place of what PGP left in one step: the
        // name never holds PGP's partial output alone, not even when that
        // output cannot be removed.
        if (!platform::ReplaceFile(kWorkFile, message)) {
            EraseFile(message);
            MoveFile(state_.edition(), kWorkFile, message);
        }
    }
    if (FileExists(message)) {
        GiveMode(message, messageMode_);
        holds_ = false;
        leave_.Release();
        disarm_.Release();
        DisarmWorkFileGuard();
    }
}

void PgpErrorReport(RunState& state, const PgpRun& run, MessageWorkFile* workFile) {
    Console& console = state.console;
    console.Delay(2000);
    console.ClrScr();
    PipeWrite(console, "|07PGP Reported error #|15");
    console.Write(std::to_string(run.Number()));
    PipeWriteLn(console, "|07.");
    // A launch failure shows its own error number, and says what happened,
    // since PGP itself never ran to report anything.
    if (!run.child.started) PipeWriteLn(console, "|07PGP could not be started.");
    console.WriteLn();
    // The message goes home before the report waits: while the user reads
    // it, nothing holds the message but its own file.
    if (workFile && workFile->HoldsMessage()) {
        workFile->PutBack();
    } else if (FileExists(kWorkFile) && !FileExists(state.MessageFileName)) {
        // No operation of this kind moved the message, so a TOLMA.TMP may
        // only take the message file's name where that name is free.
        MoveFile(state.edition(), kWorkFile, state.MessageFileName);
    }
    if (run.child.started) ShowPgpLastLines(console);
    PipeWrite(console, "Press <|15ENTER|07> to return to TOLMA");
    console.WaitForEnter();
    console.ClrScr();
}

void ReportPgpNotRun(RunState& state, std::string_view why) {
    Console& console = state.console;
    console.GotoXY(1, 4);
    PipeWriteLn(console, "|12PGP was not run|07: " + std::string(why));
    PipeWriteLn(console, "|07The message is as it was.");
    console.WriteLn();
    PipeWrite(console, "Press <|15ENTER|07> to return to TOLMA");
    console.WaitForEnter();
    console.ClrScr();
}

}  // namespace tolma
