// File-system and process facts that differ between hosts. One
// implementation per platform folder, chosen by the build.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tolma::platform {

// '/' on POSIX, '\' on Win32.
char PathSeparator();
// Whether a lone LF ends a line in text files read on this host.
bool LoneLfEndsLine();
// Whether file names compare without regard to case on this host.
bool CaseInsensitiveNames();

// True when the name can be opened for reading as a file (not a directory).
bool CanOpenForReading(const std::string& name);
// True when the name exists and is a directory.
bool IsDirectory(const std::string& name);
// Deletes a file; answers whether it did.
bool DeleteFile(const std::string& name);
// Moves a file without ever replacing an existing one (the DOS rename); a
// move across file systems copies and deletes. Answers whether it moved.
bool MoveNoReplace(const std::string& from, const std::string& to);
// Puts `from` in the place of `to` in one step, replacing it; throws a
// run-time error when that cannot be done (`from` then stays).
void ReplaceFile(const std::string& from, const std::string& to);

// Opens a file for writing, created anew (truncated). `ownerOnly` gives it
// mode 0600 on POSIX. Returns null with errno set on failure.
std::FILE* CreateForWriting(const std::string& name, bool ownerOnly);
// Creates a new, uniquely named file in the directory of `beside`, readable
// by its owner only; sets `path` to its name. Returns null on failure.
std::FILE* CreateTempBeside(const std::string& beside, std::string& path);
// Flushes a written file to the disk; answers whether it succeeded.
bool SyncFile(std::FILE* file);

// The full path of the running executable.
std::string ExecutablePath();
// Names of the entries in `directory` (ending in the separator, or empty for
// the current directory) that match a wildcard pattern of * and ?, in the
// order the system gives them.
std::vector<std::string> FindFiles(const std::string& directory, const std::string& pattern);

}  // namespace tolma::platform

namespace tolma::platform {
// Cuts an open file to `size` bytes; answers whether it did.
bool TruncateFile(std::FILE* file, unsigned long long size);
}  // namespace tolma::platform

#include <memory>

namespace tolma {
class Backend;
}

namespace tolma::platform {
// The host's console backend (the terminal on POSIX, the console on Win32).
// Puts the console in the mode the program needs; its destructor, and every
// way out of the process, restores it.
std::unique_ptr<Backend> CreateConsoleBackend();
}  // namespace tolma::platform

namespace tolma::platform {
// The PGP program's file name, appended to PgpPath: "pgp" on POSIX, "PGP.EXE"
// on Win32.
const char* PgpProgramName();
}  // namespace tolma::platform

#include <cstddef>
#include <string_view>

namespace tolma::platform {
// The longest path the host accepts, in characters: PATH_MAX less its NUL on
// POSIX, MAX_PATH less its NUL on Win32.
std::size_t LongestPath();
// Whether '/' begins a switch only in the exact DOS forms (/E /S /D /A /N,
// /C<name>): true where '/' also begins every absolute path (POSIX); on Win32
// every parameter starting with '/' or '-' is a switch.
bool SlashSwitchOnlyInDosForms();
// The full path a configured program is run from: a name without a
// separator is looked up in PATH as a shell would (POSIX); on Win32 the name
// is used as configured. Empty when nothing is found.
std::string FindProgram(std::string_view program);
}  // namespace tolma::platform
