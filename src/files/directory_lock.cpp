#include "files/directory_lock.h"

#include <cerrno>
#include <utility>

#include "base/run_time_error.h"
#include "files/work_files.h"

namespace tolma {

void DirectoryLock::TryOnce() {
    errno = 0;
    handle_ = platform::TakeLock(kLockFile);
    if (handle_ != platform::kNoFile) {
        state_ = State::Held;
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
        ThrowIoError(error ? error : EIO, IoDirection::Write);
    }
}

DirectoryLock::~DirectoryLock() {
    if (handle_ != platform::kNoFile) platform::ReleaseLock(handle_, kLockFile);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : handle_(std::exchange(other.handle_, platform::kNoFile)), state_(other.state_) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
    if (this != &other) {
        if (handle_ != platform::kNoFile) platform::ReleaseLock(handle_, kLockFile);
        handle_ = std::exchange(other.handle_, platform::kNoFile);
        state_ = other.state_;
    }
    return *this;
}

}  // namespace tolma
