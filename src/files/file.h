// The one file type of the program: an open file of the host that closes in
// its destructor, or by the one path's undo steps when the run ends early,
// whose every failure is a run-time error with its DOS number; the Try forms
// answer the system's error number instead (0 when done), for a caller that
// carries on. Opens follow the program's rules by construction: an existing
// file is opened without blocking and must be a regular file, a work file's
// name is never followed through a link, and a created file is made anew
// (a stale entry of that name is removed first, never followed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/io_block.h"
#include "base/undo_list.h"
#include "platform/host.h"

namespace tolma {

class File {
  public:
    File() = default;
    ~File();
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // An existing regular file; a failure is a run-time error.
    static File Open(const std::string& name, platform::Access access = platform::Access::Read);
    // The same, answering an empty File (errno set) instead of failing.
    static File TryOpen(const std::string& name, platform::Access access = platform::Access::Read);
    // An existing regular file for reading, never through a link, whatever
    // its name; an empty File (errno set) when it cannot be opened so.
    static File TryOpenNoFollow(const std::string& name);
    // A new file under `name`, whatever held the name before (removed, not
    // followed). `ownerOnly` gives it mode 0600.
    static File Create(const std::string& name, bool ownerOnly = false);
    // A new file under `name` that must not be there at all (EEXIST else).
    static File CreateExclusive(const std::string& name, bool ownerOnly = false);
    // The same, answering an empty File (errno set) instead of failing.
    static File TryCreateExclusive(const std::string& name, bool ownerOnly = false);
    // A new owner-only file with a unique name beside `target`.
    static File CreateBeside(const std::string& target);
    // The same, answering an empty File (errno set) instead of failing.
    static File TryCreateBeside(const std::string& target);

    bool IsOpen() const { return handle_ != platform::kNoFile; }
    const std::string& name() const { return name_; }
    platform::FileHandle handle() const { return handle_; }

    // Up to `size` bytes; 0 only at the end of the file.
    std::size_t Read(char* into, std::size_t size);
    void Write(std::string_view bytes);
    void Seek(std::uint64_t position);
    std::uint64_t Size();
    void Truncate(std::uint64_t size);
    void Sync();
    // Closes; a close that reports an error is a write error.
    void Close();

    // The same operations answering the system's error number, 0 when done.
    int TryRead(char* into, std::size_t size, std::size_t& got);
    int TryWrite(std::string_view bytes);
    int TrySeek(std::uint64_t position);
    int TrySize(std::uint64_t& size);
    int TryTruncate(std::uint64_t size);
    int TrySync();
    int TryClose();

    // The file's undo step (its close), for what must be undone after it:
    // a file made for the run is removed only once it is closed.
    const Undo& undo() const { return undo_; }

  private:
    File(platform::FileHandle handle, std::string name);
    static void CloseForUndo(void* file);

    platform::FileHandle handle_ = platform::kNoFile;
    std::string name_;
    Undo undo_;
};

// Where appending starts (the DOS end-of-file rule, made safe for text after
// a 1Ah): at the first 1Ah of the run of 1Ah bytes that ends the file, or at
// the end when the last byte is no 1Ah.
std::uint64_t AppendPosition(File& file);
std::uint64_t AppendPosition(const std::string& name);

// Puts the file `from` in the place of `to` in one step (platform
// ReplaceFile); a failure is a run-time error, `from` then staying.
void ReplaceFileOrFail(std::string_view from, std::string_view to);

// The one copy routine: the bytes of `in` from its position into `out`, in
// blocks of `block` bytes, at most `limit` of them.
void CopyBytes(File& in, File& out, std::uint64_t limit = UINT64_MAX,
               std::size_t block = kIoBlockBytes);
// The same, answering the system's error number (0 when done).
int TryCopyBytes(File& in, File& out, std::uint64_t limit = UINT64_MAX,
                 std::size_t block = kIoBlockBytes);

}  // namespace tolma
