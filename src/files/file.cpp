/*
 * Runs open host files through the platform's handle calls. An operation on an open handle is done
 * by its Try form, which turns a failed call into an error number; the plain form calls that one
 * and throws the number through ThrowIoError with a direction and a name. A File owns its handle
 * alone, and its undo step holds the object's own address, so construction, moves and closing keep
 * the two in step. The free functions at the end build on File: one finds where appending starts,
 * the others replace and copy files.
 */
#include "files/file.h"

#include <cerrno>
#include <memory>
#include <utility>
#include <vector>

#include "base/run_time_error.h"
#include "files/work_files.h"

namespace tolma {

namespace {

constexpr char kEndOfFile = 0x1A;

// Must be asked before another call can change errno. Its callers clear errno before the platform
// call, so an old number is not reported, and the fallback covers a call that failed without
// setting one: a 0 would read as success.
int ErrorOr(int fallback) {
    return errno ? errno : fallback;
}

}  // namespace

// Only the last part of the name counts, so a work file's name matches in any directory. Where the
// separator is not '/', a colon cuts too: "C:NAME.TMP" is compared as "NAME.TMP".
bool IsWorkFileName(std::string_view name) {
    std::string_view::size_type cut = name.find_last_of(
        platform::PathSeparator() == '/' ? std::string_view("/") : std::string_view("\\/:"));
    std::string_view base = cut == std::string_view::npos ? name : name.substr(cut + 1);
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (platform::CaseInsensitiveNames()) {
                // Folds ASCII letters only ('a', 97, becomes 'A', 65); other bytes must match
                // exactly.
                if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
                if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
            }
            if (x != y) return false;
        }
        return true;
    };
    for (const char* own : {kWorkFile, kKeyFile, kScratchFile, kLockFile})
        if (same(base, own)) return true;
    return false;
}

File::File(platform::FileHandle handle, std::string name)
    : handle_(handle), name_(std::move(name)) {
    // The step keeps a pointer to this object, so each move has to point it at the new owner.
    if (IsOpen()) undo_.Register(&CloseForUndo, this);
}

void File::CloseForUndo(void* file) {
    // The handle is cleared as it is closed, so a destructor that still runs afterwards does not
    // close it a second time.
    platform::CloseFile(std::exchange(static_cast<File*>(file)->handle_, platform::kNoFile));
}

File::~File() {
    // A close error is lost here; a writer that must know of it calls Close or TryClose first.
    if (IsOpen()) platform::CloseFile(handle_);
}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, platform::kNoFile)), name_(std::move(other.name_)) {
    undo_.TakeOver(other.undo_, this);
}

File& File::operator=(File&& other) noexcept {
    // Without this test a self-move would close the handle and then go on holding it.
    if (this != &other) {
        if (IsOpen()) platform::CloseFile(handle_);
        handle_ = std::exchange(other.handle_, platform::kNoFile);
        name_ = std::move(other.name_);
        undo_.TakeOver(other.undo_, this);
    }
    return *this;
}

File File::TryOpen(const std::string& name, platform::Access access) {
    errno = 0;
    return File(platform::OpenExisting(name, access, IsWorkFileName(name)), name);
}

File File::TryOpenNoFollow(const std::string& name) {
    errno = 0;
    return File(platform::OpenExisting(name, platform::Access::Read, /*noFollow=*/true), name);
}

File File::Open(const std::string& name, platform::Access access) {
    File file = TryOpen(name, access);
    // As a DOS reset of a file: its failure is a read error whatever the access.
    if (!file.IsOpen()) ThrowIoError(ErrorOr(ENOENT), IoDirection::Read, name);
    return file;
}

File File::Create(const std::string& name, bool ownerOnly) {
    // Whatever holds the name (an old file, a link, a FIFO) goes first; the
    // link itself is removed, never what it points to.
    if (platform::KindOf(name) != platform::EntryKind::Missing) platform::DeleteFile(name);
    // The outcome of the delete needs no look: if the entry is still there, or a new one has
    // appeared, the exclusive create fails and throws.
    return CreateExclusive(name, ownerOnly);
}

File File::TryCreateExclusive(const std::string& name, bool ownerOnly) {
    errno = 0;
    return File(platform::CreateNew(name, ownerOnly), name);
}

// A name already in use is thrown as EACCES; a caller that must tell EEXIST apart uses the Try
// form and reads errno.
File File::CreateExclusive(const std::string& name, bool ownerOnly) {
    File file = TryCreateExclusive(name, ownerOnly);
    if (!file.IsOpen())
        ThrowIoError(errno == EEXIST ? EACCES : ErrorOr(EACCES), IoDirection::Write, name);
    return file;
}

File File::TryCreateBeside(const std::string& target) {
    errno = 0;
    PathText path;
    platform::FileHandle handle = platform::CreateUniqueBeside(target, path);
    return File(handle, handle == platform::kNoFile ? std::string() : path.str());
}

File File::CreateBeside(const std::string& target) {
    File file = TryCreateBeside(target);
    // Names `target`, since a File that could not be made here has an empty name.
    if (!file.IsOpen()) ThrowIoError(ErrorOr(EACCES), IoDirection::Write, target);
    return file;
}

// `got` is 0 both at the end of the file and on failure; only the returned number tells them
// apart.
int File::TryRead(char* into, std::size_t size, std::size_t& got) {
    errno = 0;
    long long n = platform::ReadHandle(handle_, into, size);
    got = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? ErrorOr(EIO) : 0;
}

std::size_t File::Read(char* into, std::size_t size) {
    std::size_t got = 0;
    if (int error = TryRead(into, size, got)) ThrowIoError(error, IoDirection::Read, name_);
    return got;
}

int File::TryWrite(std::string_view bytes) {
    if (bytes.empty()) return 0;
    errno = 0;
    // A failed write that left no errno counts as a full disk.
    return platform::WriteHandle(handle_, bytes.data(), bytes.size()) ? 0 : ErrorOr(ENOSPC);
}

void File::Write(std::string_view bytes) {
    if (int error = TryWrite(bytes)) ThrowIoError(error, IoDirection::Write, name_);
}

int File::TrySeek(std::uint64_t position) {
    errno = 0;
    return platform::SeekHandle(handle_, position) ? 0 : ErrorOr(EIO);
}

void File::Seek(std::uint64_t position) {
    if (int error = TrySeek(position)) ThrowIoError(error, IoDirection::Read, name_);
}

int File::TrySize(std::uint64_t& size) {
    errno = 0;
    long long n = platform::HandleSize(handle_);
    size = n < 0 ? 0 : static_cast<std::uint64_t>(n);
    return n < 0 ? ErrorOr(EIO) : 0;
}

std::uint64_t File::Size() {
    std::uint64_t size = 0;
    if (int error = TrySize(size)) ThrowIoError(error, IoDirection::Read, name_);
    return size;
}

int File::TryTruncate(std::uint64_t size) {
    errno = 0;
    return platform::TruncateHandle(handle_, size) ? 0 : ErrorOr(EIO);
}

void File::Truncate(std::uint64_t size) {
    if (int error = TryTruncate(size)) ThrowIoError(error, IoDirection::Write, name_);
}

int File::TrySync() {
    errno = 0;
    return platform::SyncHandle(handle_) ? 0 : ErrorOr(EIO);
}

void File::Sync() {
    if (int error = TrySync()) ThrowIoError(error, IoDirection::Write, name_);
}

// The undo step is let go and the handle cleared before the result is known, so the File counts as
// closed even when the close fails, and a second call answers 0.
int File::TryClose() {
    if (!IsOpen()) return 0;
    errno = 0;
    undo_.Release();
    bool closed = platform::CloseFile(std::exchange(handle_, platform::kNoFile));
    return closed ? 0 : ErrorOr(EIO);
}

void File::Close() {
    if (int error = TryClose()) ThrowIoError(error, IoDirection::Write, name_);
}

// Reads backwards in blocks of up to 128 bytes until one holds something other than 1Ah. With 300
// bytes of which the last 130 are 1Ah, the block at 172 is all 1Ah, the one at 44 stops at i =
// 126, and the answer is 170. An empty file, or one of 1Ah alone, gives 0. The file's position is
// moved, so a caller seeks to the answer before writing.
std::uint64_t AppendPosition(File& file) {
    std::uint64_t end = file.Size();
    char tail[128];
    while (end > 0) {
        std::uint64_t start = end > sizeof tail ? end - sizeof tail : 0;
        file.Seek(start);
        std::size_t want = static_cast<std::size_t>(end - start), got = 0;
        // One read may bring fewer bytes than asked for, and the scan below needs the block's true
        // end.
        while (got < want) {
            std::size_t n = file.Read(tail + got, want - got);
            if (n == 0) break;
            got += n;
        }
        if (got < want) return end;  // cut short under us: the end read counts
        std::size_t i = got;
        while (i > 0 && tail[i - 1] == kEndOfFile) --i;
        if (i > 0) return start + i;
        end = start;
    }
    return 0;
}

std::uint64_t AppendPosition(const std::string& name) {
    File file = File::Open(name);
    return AppendPosition(file);
}

void ReplaceFileOrFail(std::string_view from, std::string_view to) {
    errno = 0;
    if (!platform::ReplaceFile(from, to)) ThrowIoError(ErrorOr(EACCES), IoDirection::Write, to);
}

namespace {

// The copy itself; a failure answers its error number, and `readFailed`
// says whether reading `in` failed (otherwise writing `out` did).
int CopyOrAnswer(File& in, File& out, std::uint64_t limit, std::size_t block, bool& readFailed) {
    readFailed = false;
    // Inside the system where it can: a copy at the speed of cp.
    errno = 0;
    long long copied = platform::CopyRange(in.handle(), out.handle(), limit);
    // Only ENOSYS leads on to the loop below, with `limit` untouched. Other failures leave
    // `readFailed` false and so are reported against `out`.
    if (copied < 0 && errno != ENOSYS) return ErrorOr(EIO);
    if (copied >= 0) {
        if (static_cast<std::uint64_t>(copied) == limit) return 0;
        // It stopped at the end of `in` (or a file too short for `limit`);
        // a read says which, so nothing is left out.
        limit -= static_cast<std::uint64_t>(copied);
    }
    // Not cleared: only what a read filled is written.
    std::unique_ptr<char[]> buffer(new char[block]);
    // `limit` is what is still to copy: after 60 of 100 bytes above, 40 are tried here. `block`
    // must not be 0, as a read of no bytes would pass for the end of `in`.
    while (limit > 0) {
        std::size_t want = limit < block ? static_cast<std::size_t>(limit) : block;
        std::size_t got = 0;
        if (int error = in.TryRead(buffer.get(), want, got)) {
            readFailed = true;
            return error;
        }
        // An `in` shorter than `limit` is no error; the answer is still 0, and the count copied is
        // not given.
        if (got == 0) break;
        if (int error = out.TryWrite(std::string_view(buffer.get(), got))) return error;
        limit -= got;
    }
    return 0;
}

}  // namespace

void CopyBytes(File& in, File& out, std::uint64_t limit, std::size_t block) {
    bool readFailed = false;
    if (int error = CopyOrAnswer(in, out, limit, block, readFailed)) {
        if (readFailed) ThrowIoError(error, IoDirection::Read, in.name());
        ThrowIoError(error, IoDirection::Write, out.name());
    }
}

// Which side failed is dropped here; a caller that needs to know uses CopyBytes, whose error names
// the file.
int TryCopyBytes(File& in, File& out, std::uint64_t limit, std::size_t block) {
    bool readFailed = false;
    return CopyOrAnswer(in, out, limit, block, readFailed);
}

}  // namespace tolma
