// One copy of the program per directory: the work files (TOLMA.TMP,
// TOLMA.ASC, ___TEMP.$$$) lie in the current directory, so a second copy
// working there (two mail-reader windows) would erase or read the first
// one's. The lock is a lock file beside them, held for the whole run.
#pragma once

#include <string>

#include "platform/host.h"

namespace tolma {

class DirectoryLock {
  public:
    enum class State { Held, Busy, Unavailable };

    // Tries for up to `waitMs` milliseconds (`pause` is called between the
    // tries, each about 100 ms) to take the lock.
    template <typename Pause>
    static DirectoryLock Take(int waitMs, Pause pause) {
        DirectoryLock lock;
        for (int waited = 0;; waited += 100) {
            lock.TryOnce();
            if (lock.state_ != State::Busy || waited >= waitMs) return lock;
            pause(100);
        }
    }

    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(DirectoryLock&& other) noexcept;
    DirectoryLock& operator=(DirectoryLock&& other) noexcept;
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // Held: this copy works here. Busy: another copy holds it. Unavailable:
    // no lock file can be made here (a directory no one may write, where no
    // work file can be made either); the run goes on unlocked.
    State state() const { return state_; }

  private:
    void TryOnce();

    platform::FileHandle handle_ = platform::kNoFile;
    State state_ = State::Unavailable;
};

}  // namespace tolma
