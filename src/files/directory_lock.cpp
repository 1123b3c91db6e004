#include "files/directory_lock.h"

#include <cerrno>
#include <utility>

#include "base/run_time_error.h"
#include "base/text.h"
#include "files/work_files.h"

namespace tolma {

namespace {

// A record is one full path name; anything longer is no record of ours.
constexpr std::size_t kLongestRecord = PathText::kCapacity;

}  // namespace

void DirectoryLock::TryOnce() {
    errno = 0;
    handle_ = platform::TakeLock(kLockFile);
    if (handle_ != platform::kNoFile) {
        undo_.Register(&ReleaseForUndo, this);
        state_ = State::Held;
        ReadOldRecord();
        return;
    }
    int error = errno;
    if (error == EWOULDBLOCK || error == EAGAIN) {
        state_ = State::Busy;
    } else if (error == EACCES || error == EPERM || error == EROFS) {
        state_ = State::Unavailable;
    } else {
        // A link, a FIFO or a directory where the lock file belongs, or a
        // failing disk: nothing safe can be done here.
        ThrowIoError(error ? error : EIO, IoDirection::Write, kLockFile);
    }
}

void DirectoryLock::ReadOldRecord() {
    leftBy_.clear();
    // Only a record that no one else can have written names a message.
    platform::HandleFacts facts;
    if (!platform::FactsOf(handle_, facts) || !facts.ownedByUser || (facts.mode & 077) != 0) return;
    std::string record(kLongestRecord + 1, '\0');
    std::size_t got = 0;
    if (!platform::SeekHandle(handle_, 0)) return;
    while (got < record.size()) {
        long long n = platform::ReadHandle(handle_, record.data() + got, record.size() - got);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > kLongestRecord || got < 2 || record[got - 1] != '\n') return;
    record.resize(got - 1);
    leftBy_ = record;
}

void DirectoryLock::Record(const std::string& message) {
    if (handle_ == platform::kNoFile) return;
    // Emptied first, so a record cut short is never part old, part new. Not
    // synced: a record lost with the system's cache names no message, and
    // a TOLMA.TMP of no known message is only ever kept aside.
    // The record ends in a line end, so one cut short names no message.
    const std::string record = message + '\n';
    if (platform::TruncateHandle(handle_, 0) && platform::SeekHandle(handle_, 0))
        platform::WriteHandle(handle_, record.data(), record.size());
}

void DirectoryLock::Release() {
    undo_.Release();
    if (handle_ != platform::kNoFile)
        platform::ReleaseLock(std::exchange(handle_, platform::kNoFile), kLockFile);
}

void DirectoryLock::ReleaseForUndo(void* lock) {
    static_cast<DirectoryLock*>(lock)->Release();
}

DirectoryLock::~DirectoryLock() {
    Release();
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : handle_(std::exchange(other.handle_, platform::kNoFile)),
      state_(other.state_),
      leftBy_(std::move(other.leftBy_)) {
    undo_.TakeOver(other.undo_, this);
}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        Release();
        handle_ = std::exchange(other.handle_, platform::kNoFile);
        state_ = other.state_;
        leftBy_ = std::move(other.leftBy_);
        undo_.TakeOver(other.undo_, this);
    }
    return *this;
}

}  // namespace tolma
