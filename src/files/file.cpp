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

int ErrorOr(int fallback) {
    return errno ? errno : fallback;
}

}  // namespace

bool IsWorkFileName(std::string_view name) {
    std::string_view::size_type cut = name.find_last_of(
        platform::PathSeparator() == '/' ? std::string_view("/") : std::string_view("\\/:"));
    std::string_view base = cut == std::string_view::npos ? name : name.substr(cut + 1);
    auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (platform::CaseInsensitiveNames()) {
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

File::~File() {
    if (IsOpen()) platform::CloseFile(handle_);
}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, platform::kNoFile)), name_(std::move(other.name_)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (IsOpen()) platform::CloseFile(handle_);
        handle_ = std::exchange(other.handle_, platform::kNoFile);
        name_ = std::move(other.name_);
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
    return CreateExclusive(name, ownerOnly);
}

File File::CreateExclusive(const std::string& name, bool ownerOnly) {
    errno = 0;
    File file(platform::CreateNew(name, ownerOnly), name);
    if (!file.IsOpen())
        ThrowIoError(errno == EEXIST ? EACCES : ErrorOr(EACCES), IoDirection::Write, name);
    return file;
}

File File::CreateBeside(const std::string& target) {
    errno = 0;
    PathText path;
    platform::FileHandle handle = platform::CreateUniqueBeside(target, path);
    if (handle == platform::kNoFile) ThrowIoError(ErrorOr(EACCES), IoDirection::Write, target);
    return File(handle, path.str());
}

std::size_t File::Read(char* into, std::size_t size) {
    errno = 0;
    long long got = platform::ReadHandle(handle_, into, size);
    if (got < 0) ThrowIoError(ErrorOr(EIO), IoDirection::Read, name_);
    return static_cast<std::size_t>(got);
}

void File::Write(std::string_view bytes) {
    if (bytes.empty()) return;
    errno = 0;
    if (!platform::WriteHandle(handle_, bytes.data(), bytes.size()))
        ThrowIoError(ErrorOr(ENOSPC), IoDirection::Write, name_);
}

void File::Seek(std::uint64_t position) {
    errno = 0;
    if (!platform::SeekHandle(handle_, position))
        ThrowIoError(ErrorOr(EIO), IoDirection::Read, name_);
}

std::uint64_t File::Size() {
    errno = 0;
    long long size = platform::HandleSize(handle_);
    if (size < 0) ThrowIoError(ErrorOr(EIO), IoDirection::Read, name_);
    return static_cast<std::uint64_t>(size);
}

void File::Truncate(std::uint64_t size) {
    errno = 0;
    if (!platform::TruncateHandle(handle_, size))
        ThrowIoError(ErrorOr(EIO), IoDirection::Write, name_);
}

void File::Sync() {
    errno = 0;
    if (!platform::SyncHandle(handle_)) ThrowIoError(ErrorOr(EIO), IoDirection::Write, name_);
}

void File::Close() {
    if (!IsOpen()) return;
    errno = 0;
    bool closed = platform::CloseFile(std::exchange(handle_, platform::kNoFile));
    if (!closed) ThrowIoError(ErrorOr(EIO), IoDirection::Write, name_);
}

std::uint64_t AppendPosition(File& file) {
    std::uint64_t end = file.Size();
    char tail[128];
    while (end > 0) {
        std::uint64_t start = end > sizeof tail ? end - sizeof tail : 0;
        file.Seek(start);
        std::size_t want = static_cast<std::size_t>(end - start), got = 0;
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

void CopyBytes(File& in, File& out, std::uint64_t limit, std::size_t block) {
    // Inside the system where it can: a copy at the speed of cp.
    errno = 0;
    long long copied = platform::CopyRange(in.handle(), out.handle(), limit);
    if (copied < 0 && errno != ENOSYS) ThrowIoError(ErrorOr(EIO), IoDirection::Write, out.name());
    if (copied >= 0) {
        if (static_cast<std::uint64_t>(copied) == limit) return;
        // It stopped at the end of `in` (or a file too short for `limit`);
        // a read says which, so nothing is left out.
        limit -= static_cast<std::uint64_t>(copied);
    }
    // Not cleared: only what a read filled is written.
    std::unique_ptr<char[]> buffer(new char[block]);
    while (limit > 0) {
        std::size_t want = limit < block ? static_cast<std::size_t>(limit) : block;
        std::size_t got = in.Read(buffer.get(), want);
        if (got == 0) break;
        out.Write(std::string_view(buffer.get(), got));
        limit -= got;
    }
}

}  // namespace tolma
