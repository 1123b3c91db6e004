#include "app/start_up_files.h"

#include <cstdio>
#include <string>

#include "app/exit_status.h"
#include "console/file.h"
#include "console/pipe_write.h"
#include "console/platform.h"
#include "console/run_time_error.h"
#include "console/text_file.h"
#include "console/utilities.h"
#include "console/work_files.h"

namespace tolma {

namespace {

// How long a second copy waits for the first one to end.
constexpr int kLockWaitMs = 2000;

void WaitForEnterScreen(Console& console) {
    console.WriteLn();
    PipeWrite(console, "|07Press <|15ENTER|07> To Continue..");
    console.WaitForEnter();
    console.WriteLn();
    console.ClrScr();
}

std::uint64_t SizeOf(const std::string& name) {
    File file = File::TryOpen(name);
    return file.IsOpen() ? file.Size() : 0;
}

// A message that holds nothing a user could miss: none, no bytes, or the one
// empty line a start makes for a missing message.
bool HoldsNothing(const std::string& message) {
    if (platform::KindOf(message) == platform::EntryKind::Missing) return true;
    File file = File::TryOpen(message);
    if (!file.IsOpen()) return false;
    std::uint64_t size = file.Size();
    if (size == 0) return true;
    if (size != 2) return false;
    char bytes[2] = {};
    return file.Read(bytes, 2) == 2 && bytes[0] == '\r' && bytes[1] == '\n';
}

// The first free name TOLMA001.TMP, TOLMA002.TMP, ...; empty when none is.
std::string FreeKeepName() {
    for (int n = 1; n <= 999; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "TOLMA%03d.TMP", n);
        if (platform::KindOf(name) == platform::EntryKind::Missing) return name;
    }
    return std::string();
}

void PutWorkFileBack(RunState& state, const std::string& message) {
    // One replace whatever the message's file system: the message file
    // never holds part of the text.
    RewriteFile(message, [](OutputFile& out) { CopyBytes(kWorkFile, out); });
    EraseFile(kWorkFile);
    Console& console = state.console;
    console.ClrScr();
    PipeWriteLn(console,
                std::string("|14A run that did not end left the message in ") + kWorkFile + "|07.");
    PipeWriteLn(console, "|07It has been put back as |15" + message + "|07.");
    WaitForEnterScreen(console);
}

void KeepWorkFileAside(RunState& state) {
    std::string keep = FreeKeepName();
    if (keep.empty() || platform::MoveNoReplace(kWorkFile, keep) != platform::MoveResult::Moved)
        ThrowIoError(EACCES, IoDirection::Write);
    Console& console = state.console;
    console.ClrScr();
    PipeWriteLn(console, std::string("|14A run that did not end left ") + kWorkFile +
                             "|07, which may hold a message.");
    PipeWriteLn(console, "|07It has been kept as |15" + keep + "|07; nothing was erased.");
    WaitForEnterScreen(console);
}

}  // namespace

DirectoryLock LockWorkingDirectory(RunState& state) {
    Console& console = state.console;
    DirectoryLock lock = DirectoryLock::Take(kLockWaitMs, [&](int ms) { console.Delay(ms); });
    if (lock.state() != DirectoryLock::State::Busy) return lock;
    console.ClrScr();
    PipeWriteLn(console, "|12Another copy of TOLMA is working in this directory|07.");
    PipeWriteLn(console, "|07Nothing was changed. Start it again once the other copy has ended.");
    WaitForEnterScreen(console);
    throw ProgramExit{kExitDirectoryBusy};
}

void RefuseWorkFileAsMessage(RunState& state) {
    const std::string message = state.MessageFileName.str();
    if (!IsWorkFileName(message)) return;
    std::string::size_type cut = message.find_last_of(platform::PathSeparator());
    std::string directory = cut == std::string::npos ? "." : message.substr(0, cut + 1);
    if (!platform::SameFile(directory, ".")) return;
    Console& console = state.console;
    console.ClrScr();
    PipeWriteLn(console, "|12" + message + "|07 is the name of one of TOLMA's own work files.");
    PipeWriteLn(console, "|07It cannot be the message file; nothing was changed.");
    WaitForEnterScreen(console);
    throw ProgramExit{kExitWorkFileName};
}

void RecoverWorkFile(RunState& state) {
    platform::EntryKind kind = platform::KindOf(kWorkFile);
    if (kind == platform::EntryKind::Missing || kind == platform::EntryKind::Directory) return;
    if (kind != platform::EntryKind::Regular || SizeOf(kWorkFile) == 0) {
        EraseFile(kWorkFile);
        return;
    }
    const std::string message = state.MessageFileName.str();
    if (HoldsNothing(message))
        PutWorkFileBack(state, message);
    else
        KeepWorkFileAside(state);
}

}  // namespace tolma
