#include "app/start_up_files.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "base/run_time_error.h"
#include "console/pipe_write.h"
#include "files/file.h"
#include "files/file_ops.h"
#include "files/text_file.h"
#include "files/work_files.h"
#include "platform/host.h"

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

// Reads until `size` bytes are in or the file ends; answers how many.
std::size_t ReadUpTo(File& file, char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        std::size_t n = file.Read(into + got, size - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

// True when both files can be read and hold the same bytes.
bool SameBytes(const std::string& a, const std::string& b) {
    File first = File::TryOpen(a), second = File::TryOpen(b);
    if (!first.IsOpen() || !second.IsOpen() || first.Size() != second.Size()) return false;
    std::vector<char> x(1 << 16), y(1 << 16);
    for (;;) {
        std::size_t n = ReadUpTo(first, x.data(), x.size());
        if (ReadUpTo(second, y.data(), y.size()) != n) return false;
        if (n == 0) return true;
        if (!std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin()))
            return false;
    }
}

// The directory part of a path with its separator; empty for a bare name.
std::string DirectoryPart(const std::string& path) {
    std::string::size_type cut = path.find_last_of(std::string("/") + platform::PathSeparator());
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The first free name TOLMA001.TMP, TOLMA002.TMP, ... in `directory` (empty:
// the current one); empty when none is.
std::string FreeKeepName(const std::string& directory) {
    for (int n = 1; n <= 999; ++n) {
        char name[24];  // room for any int, as the compiler cannot see the bound
        std::snprintf(name, sizeof name, "TOLMA%03d.TMP", n);
        std::string path = directory + name;
        if (platform::KindOf(path) == platform::EntryKind::Missing) return path;
    }
    return std::string();
}

// `left` (TOLMA.TMP, or a scratch file beside the message) holds what may
// be the only copy of the message: it takes the message's name.
void PutLeftFileBack(RunState& state, const std::string& left, const std::string& message) {
    // One replace whatever the message's file system: the message file
    // never holds part of the text.
    RewriteFile(message, [&](OutputFile& out) { CopyBytes(left, out); });
    EraseFile(left);
    Console& console = state.console;
    console.ClrScr();
    PipeWriteLn(console, "|14A run that did not end left the message in |15" + left + "|07.");
    PipeWriteLn(console, "|07It has been put back as |15" + message + "|07.");
    WaitForEnterScreen(console);
}

// The message file holds text of its own: `left` is kept beside it under a
// free name that no later run takes for a work file.
void KeepLeftFileAside(RunState& state, const std::string& left) {
    std::string keep = FreeKeepName(DirectoryPart(left));
    if (keep.empty() || platform::MoveNoReplace(left, keep) != platform::MoveResult::Moved)
        ThrowIoError(EACCES, IoDirection::Write);
    Console& console = state.console;
    console.ClrScr();
    PipeWriteLn(console,
                "|14A run that did not end left |15" + left + "|07, which may hold a message.");
    PipeWriteLn(console, "|07It has been kept as |15" + keep + "|07; nothing was erased.");
    WaitForEnterScreen(console);
}

// A scratch file a run left beside the message: the message as it came
// before the start-up decryption, or a new version (whole or cut short) a
// rewrite had not yet put in the message's place. Nothing tells these
// apart, so the rule that recovers TOLMA.TMP holds: a copy that holds
// nothing new goes, the message's name takes it where that name holds
// nothing, and otherwise it is kept aside and the user told.
void RecoverScratchFile(RunState& state, const std::string& scratch, const std::string& message) {
    if (platform::KindOf(scratch) != platform::EntryKind::Regular || SizeOf(scratch) == 0 ||
        SameBytes(scratch, message)) {
        platform::DeleteFile(scratch);
        return;
    }
    if (HoldsNothing(message))
        PutLeftFileBack(state, scratch, message);
    else
        KeepLeftFileAside(state, scratch);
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
    const std::string message = state.MessageFileName.str();
    // The scratch files first: while the start-up decryption worked, the
    // message as it came lay only in one of them, and TOLMA.TMP held its
    // quote-stripped rewrite.
    const std::string home = platform::ResolvedPath(message).str();
    std::vector<std::string> scratches;
    platform::ScratchFilesBeside(home,
                                 [&](std::string_view name) { scratches.emplace_back(name); });
    for (const std::string& scratch : scratches) RecoverScratchFile(state, scratch, home);
    // A copy on its way into TOLMA.TMP (a move by copying) never is the only
    // copy: the message keeps its name until the copy has taken the work
    // file's.
    scratches.clear();
    platform::ScratchFilesBeside(kWorkFile,
                                 [&](std::string_view name) { scratches.emplace_back(name); });
    for (const std::string& scratch : scratches) platform::DeleteFile(scratch);

    platform::EntryKind kind = platform::KindOf(kWorkFile);
    if (kind == platform::EntryKind::Missing || kind == platform::EntryKind::Directory) return;
    if (kind != platform::EntryKind::Regular || SizeOf(kWorkFile) == 0) {
        EraseFile(kWorkFile);
        return;
    }
    if (HoldsNothing(message))
        PutLeftFileBack(state, kWorkFile, message);
    else
        KeepLeftFileAside(state, kWorkFile);
}

}  // namespace tolma
