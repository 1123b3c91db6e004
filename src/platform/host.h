// File-system and process facts that differ between hosts. One
// implementation per platform folder, chosen by the build. Every open of a
// file by the program goes through the handle calls here, so the rules for
// opening (never block, never follow a link where the name is one of the
// program's own, create only what is not there) hold in one place per host.
// Names come in as views, answers go out in fixed-capacity texts or the
// caller's buffers, lists are handed out one entry at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "base/function_ref.h"
#include "base/text.h"

namespace tolma {
class Backend;
}

namespace tolma::platform {

// '/' on POSIX, '\' on Win32.
char PathSeparator();
// Whether a lone LF ends a line in text files read on this host.
bool LoneLfEndsLine();
// Whether file names compare without regard to case on this host.
bool CaseInsensitiveNames();

// An open file of the host: a descriptor on POSIX, a HANDLE on Win32.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

enum class Access { Read, ReadWrite };

// Opens an existing file. It never blocks (a FIFO or a device under the
// name opens without waiting for a peer) and anything but a regular file is
// refused; with `noFollow` a symbolic link (a reparse point) is refused too.
// Returns kNoFile with errno set.
FileHandle OpenExisting(std::string_view name, Access access, bool noFollow);
// Creates a file that is not there yet, never through a link: owner-only
// (0600) or with the modes a new file gets. Returns kNoFile with errno set
// (EEXIST when anything holds the name).
FileHandle CreateNew(std::string_view name, bool ownerOnly);
// Creates a new, uniquely named owner-only file in the directory of
// `beside`; sets `path` to its name. Returns kNoFile with errno set.
FileHandle CreateUniqueBeside(std::string_view beside, PathText& path);
// Visits the files CreateUniqueBeside made beside `target` that are still
// there (a run that did not end leaves them), in name order. Only names that carry
// `target`'s own name are answered, so another file's scratch files in the
// same directory are never taken; a host whose unique names do not carry
// it answers none.
void ScratchFilesBeside(std::string_view target, TextVisitor visit);

// Reads up to `size` bytes; answers how many (0 at the end), -1 on failure.
long long ReadHandle(FileHandle file, void* into, std::size_t size);
// Writes all `size` bytes; answers whether it did.
bool WriteHandle(FileHandle file, const void* from, std::size_t size);
bool SeekHandle(FileHandle file, std::uint64_t position);
// Copies up to `limit` bytes from `in`'s position to `out`'s inside the
// system (no trip through the program's memory), until the end of `in`,
// setting the copied bytes on their way to the disk as it goes
// (StartWriteback: every copy is synced when complete).
// Answers the bytes copied; -1 with errno ENOSYS when the host cannot copy
// so between these two files (nothing was copied then), -1 with another
// errno on failure.
long long CopyRange(FileHandle in, FileHandle out, std::uint64_t limit);
// The file's size, or -1 on failure.
long long HandleSize(FileHandle file);
bool SyncHandle(FileHandle file);
// Sets what was written to the file on its way to the disk without waiting
// for it, where the host can (Linux): a long copy that is synced when
// complete then overlaps its writing with the disk's, and the sync waits
// for the last part only. A no-op elsewhere; a failure shows in the sync.
void StartWriteback(FileHandle file);
bool TruncateHandle(FileHandle file, std::uint64_t size);
// Closes; answers whether the close reported no error.
bool CloseFile(FileHandle file);

// What an open file is.
struct HandleFacts {
    unsigned links = 1;  // names the file has
    unsigned mode = 0;   // permission bits (POSIX), 0 on Win32
    // Nobody may write it: no write bit at all (POSIX), the read-only
    // attribute (Win32).
    bool readOnly = false;
    unsigned owner = 0;  // user and group that own it (POSIX), 0 on Win32
    unsigned group = 0;
    // The file belongs to the user the program runs as (POSIX: its st_uid is
    // the effective user's); always true on Win32, where a user's folder
    // holds the user's files.
    bool ownedByUser = true;
};
bool FactsOf(FileHandle file, HandleFacts& facts);
// Gives an open file the owner and group of `facts` (POSIX); answers whether
// it did. A no-op that answers true on Win32.
bool SetHandleOwner(FileHandle file, const HandleFacts& facts);
// Gives an open file permission bits (POSIX; setuid, setgid and sticky are
// never given); a no-op on Win32.
bool SetHandleMode(FileHandle file, unsigned mode);
// The bits a new file does not get (the POSIX umask); 0 on Win32.
unsigned CreationMask();

// True when the name can be opened for reading as a regular file.
bool CanOpenForReading(std::string_view name);
// True when the name exists and is a directory.
bool IsDirectory(std::string_view name);

// What a name is, without following a link.
enum class EntryKind { Missing, Regular, Link, Directory, Other };
EntryKind KindOf(std::string_view name);
// The path a name reaches when its links are followed; the name itself when
// it is no link or cannot be resolved.
PathText ResolvedPath(std::string_view name);
// True when both names reach the same directory entry's file.
bool SameFile(std::string_view a, std::string_view b);
// The name as a full path: a relative name joined to the current directory,
// nothing resolved (no link followed, no "." or ".." taken out); the name
// itself when the current directory cannot be had.
PathText FullPath(std::string_view name);

// Deletes a file (a link itself, never what it points to); answers whether
// it did.
bool DeleteFile(std::string_view name);

enum class MoveResult { Moved, NameTaken, OtherFileSystem, Failed };
// Moves a file in one step without ever replacing an existing one (the DOS
// rename). A move to another file system is answered, not tried.
MoveResult MoveNoReplace(std::string_view from, std::string_view to);
// Puts `from` in the place of `to` in one step, replacing it; answers
// false with errno set when that cannot be done (`from` then stays).
bool ReplaceFile(std::string_view from, std::string_view to);

// Tries once to take the lock on `name` (created owner-only, never through
// a link). EWOULDBLOCK: another process holds it.
FileHandle TakeLock(std::string_view name);
// Gives the lock up and removes the lock file.
void ReleaseLock(FileHandle lock, std::string_view name);

// The full path of the running executable.
PathText ExecutablePath();
// Keeps the name the program was started under (argv[0]) for
// ExecutablePath, on a system that cannot name a running program's file
// otherwise, and for StartedName. The entry calls it first.
void RememberProgramName(const char* argv0);
// The name the program was started by, as its usage screen and messages
// give it: the last part of argv[0] on POSIX, control characters shown as
// "?"; empty on Win32, where the edition's own program file (TOLMA.EXE,
// TOLMA32.EXE) names it, and empty before RememberProgramName.
PathText StartedName();
// Visits the names of the entries in `directory` (ending in the separator,
// or empty for the current directory) that match a wildcard pattern of * and
// ?, in the order the system gives them.
void FindFiles(std::string_view directory, std::string_view pattern, TextVisitor visit);

// The host's console backend (the terminal on POSIX, the console on Win32).
// Puts the console in the mode the program needs; its destructor, and every
// way out of the process, restores it.
std::unique_ptr<Backend> CreateConsoleBackend();

// The PGP program's file name, appended to PgpPath: "pgp" on POSIX, "PGP.EXE"
// on Win32.
const char* PgpProgramName();

// What the host's PGP program can be given. `tailLimit`: the longest
// command tail, in characters, where the host holds the tail as one short
// text (a DOS command tail holds 126); 0 where it sets no such limit.
// `hiddenRecipients`: whether it takes "+hidden=" recipients, whose key IDs
// are kept out of the message (the PGP 2.x shim over GnuPG on POSIX; PGP
// 2.x itself cannot).
struct PgpHostRules {
    std::size_t tailLimit;
    bool hiddenRecipients;
};
const PgpHostRules& PgpRules();

}  // namespace tolma::platform

namespace tolma::platform {
// The longest path the host accepts, in characters: PATH_MAX less its NUL on
// POSIX, MAX_PATH less its NUL on Win32.
std::size_t LongestPath();
// The longest single name (one part of a path) a directory takes: NAME_MAX
// on POSIX, 255 on Win32.
std::size_t LongestName();
// Whether '/' begins a switch only in the exact DOS forms (/E /S /D /A /N,
// /C<name>): true where '/' also begins every absolute path (POSIX); on Win32
// every parameter starting with '/' or '-' is a switch.
bool SlashSwitchOnlyInDosForms();
// Whether "-h" as the one and only parameter asks for the help that
// "--help" gives, as POSIX commands take it; on Win32 "-h" is a switch.
bool DashHAsksForHelp();
// Whether the UU decode's empty directory answer means the current
// directory (POSIX: where the user works) rather than the program's own
// files' directory (Win32, as on DOS).
bool EmptyDecodeDirectoryIsCurrent();
// The full path a configured program is run from: a name without a
// separator is looked up in PATH as a shell would, and where it is on none
// of its directories, taken in the current directory as before (POSIX); on
// Win32 the name is used as configured. Empty when nothing is found.
PathText FindProgram(std::string_view program);
}  // namespace tolma::platform

namespace tolma::platform {
// True when the directory is owned by the user the program runs as and that
// user may write it (POSIX); always true on Win32, where a program's folder
// keeps its files.
bool UserOwnsAndMayWrite(std::string_view directory);
// The user's home directory from the system's user database, or "".
PathText UserHomeFromSystem();
// Creates one directory readable, writable and searchable by its owner only;
// answers whether it did.
bool MakePrivateDirectory(std::string_view name);
}  // namespace tolma::platform
