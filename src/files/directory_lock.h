// One copy of the program per directory: the work files (TOLMA.TMP,
// TOLMA.ASC, ___TEMP.$$$) lie in the current directory, so a second copy
// working there (two mail-reader windows) would erase or read the first
// one's. The lock is a lock file beside them, held for the whole run.
//
// The lock file also records which message the run works on. A run that
// ends removes it (one that ends early, by the one path's undo step); one stopped outright (kill
// -9, a power loss) leaves it, with its record, beside the TOLMA.TMP it may have left: the next
// copy reads the record before writing its own, and so knows whose text that TOLMA.TMP is.
#pragma once

#include <string>

#include "base/undo_list.h"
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

    // The message a run that did not end recorded in the lock file (its
    // full name, as Record took it); empty when none was recorded, or the
    // lock file was no private file of this user's.
    const std::string& LeftBy() const { return leftBy_; }
    // Records the message this run works on, in place of the old record.
    // Nothing happens where the lock is not held.
    void Record(const std::string& message);

  private:
    void TryOnce();
    void ReadOldRecord();
    void Release();
    static void ReleaseForUndo(void* lock);

    platform::FileHandle handle_ = platform::kNoFile;
    State state_ = State::Unavailable;
    std::string leftBy_;
    Undo undo_;
};

}  // namespace tolma
