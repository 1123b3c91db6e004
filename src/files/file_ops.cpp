#include "files/file_ops.h"

#include "files/file.h"
#include "files/unfinished_file.h"
#include "platform/host.h"

namespace tolma {

bool FileExists(std::string_view name) {
    return !name.empty() && platform::CanOpenForReading(std::string(name));
}

bool NameReachesSomething(std::string_view name) {
    platform::EntryKind kind = platform::KindOf(name);
    if (kind != platform::EntryKind::Link) return kind != platform::EntryKind::Missing;
    // A link that can be followed resolves to a name that is no link.
    kind = platform::KindOf(platform::ResolvedPath(name));
    return kind != platform::EntryKind::Missing && kind != platform::EntryKind::Link;
}

bool EraseFile(std::string_view name) {
    return platform::DeleteFile(std::string(name));
}

namespace {

// A complete copy of `from` in a private file beside `to`, synced, with
// `from`'s permissions (less setuid, setgid and sticky). Answers the file,
// or an empty one when `from` cannot be opened or no file can be made
// beside `to` (`noRoom` then true). A failure of the copy itself is a
// run-time error, and the partial copy is gone.
File CopyBeside(const std::string& from, const std::string& to, std::size_t block, bool& noRoom) {
    noRoom = false;
    File in = File::TryOpen(from);
    if (!in.IsOpen()) return File();
    File out = File::TryCreateBeside(to);
    noRoom = !out.IsOpen();
    if (noRoom) return File();
    UnfinishedFile copy(out);
    // Owner-only while it may be left behind; `from`'s bits come once
    // the copy has the new name (CopyOver).
    CopyBytes(in, out, UINT64_MAX, block);
    out.Sync();
    copy.Keep();
    return out;
}

// The Win32 move: a copy in blocks of 64000 bytes that replaces the new
// name. The blocks go to a private file beside the new name, which takes
// that name in one step only once the copy is complete: a copy cut short
// (a full disk, a read error) leaves both the old file and whatever held
// the new name as they were, never a truncated message.
int CopyOver(const std::string& from, const std::string& to) {
    if (!platform::CanOpenForReading(from)) return 1;
    // An existing new name must be one that could be opened for writing (not
    // read-only, not a directory, not locked), as the plain copy would need.
    if (platform::KindOf(to) != platform::EntryKind::Missing) {
        File probe = File::TryOpen(to, platform::Access::ReadWrite);
        if (!probe.IsOpen() && platform::KindOf(to) != platform::EntryKind::Link) return 2;
    }
    bool noRoom = false;
    File copy = CopyBeside(from, to, 64000, noRoom);
    // No room for the copy beside the new name is a name that cannot be
    // created.
    if (noRoom) return 2;
    if (!copy.IsOpen()) return 1;
    UnfinishedFile unplaced(copy);
    copy.Close();
    // The new name cannot be taken (a read-only file holds it): as when
    // it cannot be created, the old file stays.
    if (!platform::ReplaceFile(unplaced.name(), to)) return 2;
    unplaced.Keep();
    GiveMode(to, ModeOf(from));
    return 0;
}

// The DOS move to another file system, as mv does it: the new name is
// created (never replacing anything) and filled, then the old name goes.
// Until the copy is complete the old name still holds the file.
bool CopyAcross(const std::string& from, const std::string& to) {
    {
        File in = File::TryOpen(from);
        if (!in.IsOpen()) return false;
        // Owner-only until it is complete, as a copy a stopped run leaves.
        File out = File::TryCreateExclusive(to, /*ownerOnly=*/true);
        if (!out.IsOpen()) return false;
        UnfinishedFile copy(out);
        bool copied = TryCopyBytes(in, out) == 0 && out.TrySync() == 0;
        platform::HandleFacts facts;
        if (copied && platform::FactsOf(in.handle(), facts))
            platform::SetHandleMode(out.handle(), facts.mode);
        // Closed either way before the copy may go: Win32 removes no open file.
        if (out.TryClose() != 0 || !copied) return false;
        copy.Keep();
    }
    if (platform::DeleteFile(from)) return true;
    // The original could not be removed: the move did not happen.
    platform::DeleteFile(to);
    return false;
}

}  // namespace

unsigned ModeOf(const std::string& name) {
    File file = File::TryOpen(name);
    platform::HandleFacts facts;
    if (!file.IsOpen() || !platform::FactsOf(file.handle(), facts) || facts.mode == 0)
        return kNoMode;
    return facts.mode & 0777;
}

unsigned MakeOwnerOnly(const std::string& name) {
    File file = File::TryOpen(name);
    platform::HandleFacts facts;
    if (!file.IsOpen() || !platform::FactsOf(file.handle(), facts) || facts.mode == 0)
        return kNoMode;
    platform::SetHandleMode(file.handle(), 0600);
    return facts.mode & 0777;
}

void GiveMode(const std::string& name, unsigned mode) {
    if (mode == kNoMode) return;
    File file = File::TryOpen(name);
    if (file.IsOpen()) platform::SetHandleMode(file.handle(), mode);
}

int RenameFile(Edition edition, std::string_view oldName, std::string_view newName) {
    std::string from(oldName), to(newName);
    if (RulesOf(edition).moveRule == MoveRule::CopyOver) return CopyOver(from, to);
    switch (platform::MoveNoReplace(from, to)) {
        case platform::MoveResult::Moved:
            return 0;
        case platform::MoveResult::OtherFileSystem:
            return CopyAcross(from, to) ? 0 : 1;
        default:
            return 1;
    }
}

void MoveFile(Edition edition, std::string_view oldName, std::string_view newName) {
    int answer = RenameFile(edition, oldName, newName);
    if (RulesOf(edition).moveRule == MoveRule::CopyOver && answer == 0) EraseFile(oldName);
}

PathText FileNameCase(std::string_view s) {
    PathText name(s);
    if (!platform::CaseInsensitiveNames()) return name;
    std::string upper(name.view());
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return PathText(upper);
}

Str255 ProgramDir(std::string_view programPath, char separator) {
    std::size_t last = programPath.rfind(separator);
    if (last == std::string_view::npos) return Str255();
    return Str255(programPath.substr(0, last + 1));
}

Str255 ProgramDir() {
    return ProgramDir(platform::ExecutablePath(), platform::PathSeparator());
}

std::string DirTestName(std::string_view path, char separator) {
    while (!path.empty() && path.back() == separator) path.remove_suffix(1);
    std::string name(path);
    name += separator;
    name += '.';
    return name;
}

bool DirExists(std::string_view path) {
    return platform::IsDirectory(DirTestName(path, platform::PathSeparator()));
}

}  // namespace tolma
