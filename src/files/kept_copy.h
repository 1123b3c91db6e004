// The message as it came, kept in a private copy beside it while an
// operation works on a rewrite of it that may not survive: a failure, an
// error (the one path's undo step) and a termination signal all give the
// user back the message as it came.
#pragma once

#include <string>

#include "base/undo_list.h"

namespace tolma {

class KeptCopy {
  public:
    // Copies `message` into an owner-only file beside it and records the
    // copy for the signal path.
    explicit KeptCopy(const std::string& message);
    // Unless settled, the message gets the kept bytes back; the copy goes.
    // A put back that fails here is a run-time error like any other, in
    // every build (the jump of a build without exceptions leaves no
    // destructor to carry on in).
    ~KeptCopy() noexcept(false) { Finish(); }
    KeptCopy(const KeptCopy&) = delete;
    KeptCopy& operator=(const KeptCopy&) = delete;

    const std::string& name() const { return name_; }
    // Records the copy for the signal path again, after an operation that
    // kept a copy of its own (the record holds one).
    void Rearm();
    // The message is what it should be now: the copy goes.
    void Drop() { settled_ = true; }
    // The message is as it came again, by one replace every name sees.
    void PutBack();

  private:
    // The message put back unless settled, then the copy removed; once.
    // A put back that fails leaves the copy beside the message rather than
    // lose it.
    void Finish();
    static void FinishForUndo(void* kept);
    static void DisarmForUndo(void*);

    std::string message_, path_, name_;
    bool settled_ = false;
    bool finished_ = false;
    // The record for the signal path goes after the put back, even one
    // that fails.
    Undo disarm_, finish_;
};

}  // namespace tolma
