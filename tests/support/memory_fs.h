// A file system in memory behind the platform's file interface
// (platform/host.h): a test or fuzz target links the object library
// tolma_memory_fs instead of tolma_platform, and every file call of the
// program then lands here. It keeps files, directories, permission bits,
// hard and symbolic links and FIFOs, follows the rules of either host
// (separator, line ends, case of names), and fails chosen calls on request.
// Permission bits are checked as for the files' owner who is not the
// superuser. There is no console: a program linked with it runs on the test
// backend.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tolma::memfs {

// Whose rules the names and text files follow.
enum class HostRules { Posix, Win32 };

// Starts afresh: an empty root directory ("/", or "C:\" with Win32 rules)
// that is also the current directory, no open files, creation mask 022, no
// faults, no calls counted.
void Reset(HostRules rules = HostRules::Posix);

// The calls that can be made to fail. The calls that only answer facts
// (CanOpenForReading, IsDirectory, KindOf, SameFile, ResolvedPath and the
// listings) are neither counted nor failed.
enum class Op {
    Open,      // OpenExisting
    Create,    // CreateNew, CreateUniqueBeside
    Read,      // ReadHandle
    Write,     // WriteHandle
    Seek,      // SeekHandle
    Copy,      // CopyRange
    Size,      // HandleSize
    Sync,      // SyncHandle
    Truncate,  // TruncateHandle
    Close,     // CloseFile (the file is closed all the same)
    Facts,     // FactsOf
    SetMode,   // SetHandleMode
    Delete,    // DeleteFile
    Move,      // MoveNoReplace
    Replace,   // ReplaceFile
    Lock,      // TakeLock
    MakeDir,   // MakePrivateDirectory
};
// The `n`th counted call from now on (1: the next one) fails with `error`
// and does nothing.
void FailCall(unsigned long n, int error);
// Every later call of `op` fails with `error` and does nothing.
void FailEvery(Op op, int error);
void ClearFaults();
// The operation the call FailCall chose turned out to be, once it was made.
std::optional<Op> FailedOperation();
// The calls counted since Reset.
unsigned long CallsCounted();
// The files open now.
std::size_t OpenFiles();

// Setting the scene. Names are taken as the program's are, relative to the
// current directory; each answers whether it was done.
bool Put(std::string_view name, std::string_view bytes, unsigned mode = 0644);
bool MakeDirectory(std::string_view name, unsigned mode = 0755);
bool HardLink(std::string_view existing, std::string_view name);
bool SymbolicLink(std::string_view target, std::string_view name);
bool MakeFifo(std::string_view name);
bool SetMode(std::string_view name, unsigned mode);
bool ChangeDirectory(std::string_view name);
// Makes the directory (empty so far) the top of a file system of its own:
// a move between it and the rest is refused as one to another file system.
bool MarkOtherFileSystem(std::string_view directory);
void SetCreationMask(unsigned mask);
void SetExecutablePath(std::string_view path);
void SetUserHome(std::string_view home);

// What a regular file holds, its links followed; nothing for anything else.
std::optional<std::string> Contents(std::string_view name);
// The permission bits of what the name reaches.
std::optional<unsigned> ModeOf(std::string_view name);
// The number of names the file under `name` has.
std::optional<unsigned> LinksOf(std::string_view name);

}  // namespace tolma::memfs
