// Small routines every subsystem uses to test, delete and rename files and
// to find the program's own directory. None shows anything and none reports
// an error.
#pragma once

#include <string>
#include <string_view>

#include "base/text.h"
#include "edition/edition.h"

namespace tolma {

// True when the file can be opened for reading; false for "" and directories.
bool FileExists(std::string_view name);
// True when the name reaches something, its links followed: a file of any
// kind or a directory; a link to nothing reaches nothing.
bool NameReachesSomething(std::string_view name);
// Deletes the file; the outcome is not looked at (answers whether it went).
bool EraseFile(std::string_view name);
// DOS edition: renames without ever replacing an existing file; answers 0
// when moved, 1 otherwise. Win32 edition: moves by copying in 64000-byte
// blocks, replacing the new name; answers 0 (done), 1 (old file cannot be
// opened) or 2 (new file cannot be created). The Win32 caller deletes the
// old file after a 0 answer (see MoveFile).
int RenameFile(Edition edition, std::string_view oldName, std::string_view newName);
// The pair every caller uses to move a file: RenameFile, and in the Win32
// edition EraseFile of the old name when RenameFile answered 0.
void MoveFile(Edition edition, std::string_view oldName, std::string_view newName);

// A file's permission bits are not known (Win32 has none).
inline constexpr unsigned kNoMode = ~0u;
// A file's permission bits (less setuid, setgid and sticky), or kNoMode.
unsigned ModeOf(const std::string& name);
// Makes an existing file readable and writable by its owner only, as a work
// file must be; answers the bits it had (kNoMode where none are known).
unsigned MakeOwnerOnly(const std::string& name);
// Gives an existing file permission bits, less setuid, setgid and sticky;
// kNoMode does nothing.
void GiveMode(const std::string& name, unsigned mode);

// The case a typed file name, path or command is kept in: upper case where
// the host ignores the case of names (Win32), as typed where it does not.
PathText FileNameCase(std::string_view s);
// The program's directory with its trailing separator, or "" when the path
// holds no separator.
Str255 ProgramDir(std::string_view programPath, char separator);
Str255 ProgramDir();
// Trailing separators removed, "<sep>." appended, tested for a directory.
bool DirExists(std::string_view path);
// The name DirExists tests for a path (exposed for tests).
std::string DirTestName(std::string_view path, char separator);

}  // namespace tolma
