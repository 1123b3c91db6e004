#include "app/start_up_files.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/exit_status.h"
#include "base/io_block.h"
#include "base/run_time_error.h"
#include "console/pipe_write.h"
#include "files/file.h"
#include "files/file_ops.h"
#include "files/leftover_file.h"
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

// True when `first` (read from its start, and left there) and the file `b`
// hold the same bytes.
bool SameBytes(File& first, const std::string& b) {
    File second = File::TryOpen(b);
    if (!second.IsOpen() || first.Size() != second.Size()) return false;
    std::vector<char> x(kIoBlockBytes), y(kIoBlockBytes);
    bool same = true;
    for (;;) {
        std::size_t n = ReadUpTo(first, x.data(), x.size());
        if (ReadUpTo(second, y.data(), y.size()) != n) same = false;
        if (!same || n == 0) break;
        if (!std::equal(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin())) {
            same = false;
            break;
        }
    }
    first.Seek(0);
    return same;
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

// Writes `before`, the name as the host spells it, and `after` as one line.
void WriteNamed(Console& console, std::string_view before, const std::string& name,
                std::string_view after) {
    PipeWrite(console, before);
    console.WriteHostName(name);
    PipeWriteLn(console, after);
}

// A switch that would run PGP never takes a recovered text as its message:
// the user looks at it first.
void SayTheSwitchWasNotRun(RunState& state) {
    if (!SwitchRunsPgp(state)) return;
    PipeWriteLn(state.console, "|07The switch |15" + state.Switch.str() +
                                   "|07 was not run: nothing was signed, encrypted or decrypted.");
}

// `left` (TOLMA.TMP, or a scratch file beside the message), the user's own
// and open in `file`, holds what may be the only copy of the message: it
// takes the message's name.
void PutLeftFileBack(RunState& state, const std::string& left, File& file,
                     const std::string& message) {
    // One replace whatever the message's file system: the message file
    // never holds part of the text.
    RewriteFile(message, [&](OutputFile& out) {
        out.Flush();
        CopyBytes(file, out.file());
    });
    file = File();
    EraseFile(left);
    Console& console = state.console;
    console.ClrScr();
    WriteNamed(console, "|14A run that did not end left the message in |15", left, "|07.");
    WriteNamed(console, "|07It has been put back as |15", message, "|07.");
    SayTheSwitchWasNotRun(state);
    WaitForEnterScreen(console);
}

// The message file holds text of its own, or `left` is another message's:
// `left` is kept beside it under a free name that no later run takes for a
// work file. `owner` names the message it belongs to, where known.
void KeepLeftFileAside(RunState& state, const std::string& left, File& file,
                       const std::string& owner) {
    file = File();
    std::string keep = FreeKeepName(DirectoryPart(left));
    if (keep.empty() || platform::MoveNoReplace(left, keep) != platform::MoveResult::Moved)
        ThrowIoError(EACCES, IoDirection::Write, left);
    Console& console = state.console;
    console.ClrScr();
    WriteNamed(console, "|14A run that did not end left |15", left,
               "|07, which may hold a message.");
    WriteNamed(console, "|07It has been kept as |15", keep, "|07; nothing was erased.");
    if (!owner.empty()) WriteNamed(console, "|07It was the work file of |15", owner, "|07.");
    SayTheSwitchWasNotRun(state);
    WaitForEnterScreen(console);
}

// Something under a work or scratch file's name that is no private file of
// this user's: not read, not moved, not removed; the user is told.
void TellLeftAlone(RunState& state, const std::string& name, LeftoverTrust trust) {
    Console& console = state.console;
    console.ClrScr();
    WriteNamed(console, "|14TOLMA left |15", name, "|14 as it is, unread:");
    PipeWriteLn(console, std::string("|07it ") + WhyLeftAlone(trust) + ".");
    WaitForEnterScreen(console);
}

// A scratch file a run left beside the message: the message as it came
// before the start-up decryption, or a new version (whole or cut short) a
// rewrite had not yet put in the message's place. Nothing tells these
// apart, so the rule that recovers TOLMA.TMP holds: a copy that holds
// nothing new goes, the message's name takes it where that name holds
// nothing, and otherwise it is kept aside and the user told. Answers
// whether a text was recovered.
bool RecoverScratchFile(RunState& state, const std::string& scratch, const std::string& message) {
    Leftover left = OpenLeftover(scratch);
    if (left.trust == LeftoverTrust::Missing) return false;
    if (left.trust != LeftoverTrust::Own) {
        TellLeftAlone(state, scratch, left.trust);
        return false;
    }
    if (left.file.Size() == 0 || SameBytes(left.file, message)) {
        left.file = File();
        platform::DeleteFile(scratch);
        return false;
    }
    if (HoldsNothing(message))
        PutLeftFileBack(state, scratch, left.file, message);
    else
        KeepLeftFileAside(state, scratch, left.file, std::string());
    return true;
}

// True when two full names name one message on this host.
bool SameMessageName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (!platform::CaseInsensitiveNames()) return a == b;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (UpCase(a[i]) != UpCase(b[i])) return false;
    return true;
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
    ExitProgram(kExitDirectoryBusy);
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
    ExitProgram(kExitWorkFileName);
}

std::string MessageRecordName(const std::string& message) {
    // The full path with "." and ".." taken out and doubled separators made
    // one, as written: the record must name the message also while a killed
    // run left it away in the work file, so nothing is looked up on disk.
    const char separator = platform::PathSeparator();
    const std::string full = platform::FullPath(message).str();
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= full.size()) {
        std::size_t end = full.find(separator, start);
        if (end == std::string::npos) end = full.size();
        std::string part = full.substr(start, end - start);
        if (part == "..") {
            if (parts.size() > 1) parts.pop_back();
        } else if (part != "." && (!part.empty() || parts.empty())) {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string normal;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) normal += separator;
        normal += parts[i];
    }
    return normal.empty() ? message : normal;
}

bool SwitchRunsPgp(const RunState& state) {
    if (state.Switch.size() < 2) return false;
    switch (UpCase(state.Switch[1])) {
        case 'S':
        case 'D':
        case 'A':
        case 'N':
            return true;
        default:
            return false;
    }
}

bool RecoverWorkFile(RunState& state, const std::string& workFileOwner) {
    const std::string message = state.MessageFileName.str();
    bool recovered = false;
    // The scratch files first: while the start-up decryption worked, the
    // message as it came lay only in one of them, and TOLMA.TMP held its
    // quote-stripped rewrite.
    const std::string home = platform::ResolvedPath(message).str();
    std::vector<std::string> scratches;
    platform::ScratchFilesBeside(home,
                                 [&](std::string_view name) { scratches.emplace_back(name); });
    for (const std::string& scratch : scratches)
        recovered = RecoverScratchFile(state, scratch, home) || recovered;
    // A copy on its way into TOLMA.TMP (a move by copying) never is the only
    // copy: the message keeps its name until the copy has taken the work
    // file's.
    scratches.clear();
    platform::ScratchFilesBeside(kWorkFile,
                                 [&](std::string_view name) { scratches.emplace_back(name); });
    for (const std::string& scratch : scratches) {
        Leftover left = OpenLeftover(scratch);
        if (left.trust == LeftoverTrust::Own) {
            left.file = File();
            platform::DeleteFile(scratch);
        } else if (left.trust != LeftoverTrust::Missing) {
            TellLeftAlone(state, scratch, left.trust);
        }
    }

    // Only the lock file's record says whose text it is; with none, or
    // another message's, it is never put back as this one.
    const bool ours =
        !workFileOwner.empty() && SameMessageName(workFileOwner, MessageRecordName(message));
    Leftover left = OpenLeftover(kWorkFile);
    if (left.trust == LeftoverTrust::Missing) return recovered;
    if (left.trust != LeftoverTrust::Own) {
        TellLeftAlone(state, kWorkFile, left.trust);
        return recovered;
    }
    if (left.file.Size() == 0) {
        left.file = File();
        EraseFile(kWorkFile);
        return recovered;
    }
    if (ours && HoldsNothing(message))
        PutLeftFileBack(state, kWorkFile, left.file, message);
    else
        KeepLeftFileAside(state, kWorkFile, left.file, ours ? std::string() : workFileOwner);
    return true;
}

}  // namespace tolma
