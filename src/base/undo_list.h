// What a run that ends early must undo (an open file closed, the message put
// back from the work file, a scratch file removed, the lock given up) is
// registered where it is made and taken off where its owner releases it.
// The one path that ends a run (base/run_time_error.h) runs what is still
// registered, newest first, before it leaves for the entry point: in a build
// without C++ exceptions that jump runs no destructors, so the list alone
// puts things right, and every build does it the same way.
//
// The list has a fixed capacity and takes no memory of its own: an entry is
// a function and the context it is called with.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tolma {

using UndoStep = void (*)(void* context);

// The most steps registered at one time: the deepest nesting of open files,
// work files and scratch files the program makes, with room to spare.
inline constexpr std::size_t kUndoCapacity = 32;

// One registered step, held by what it undoes. An owner that moves passes
// its step on (TakeOver), so the step reaches the owner where it now is.
class Undo {
  public:
    Undo() = default;
    ~Undo() { Release(); }
    Undo(const Undo&) = delete;
    Undo& operator=(const Undo&) = delete;

    // Registers `step(context)` as the newest step.
    void Register(UndoStep step, void* context);
    // The same, placed just before `newer`'s step (or as the newest when
    // `newer` holds none): it then runs after it, as a file is removed only
    // once it is closed.
    void RegisterBefore(const Undo& newer, UndoStep step, void* context);
    // Takes the step off the list without running it: the owner released
    // what it stood for. Nothing happens when none is registered, or when
    // the one path already ran it.
    void Release();
    // Takes over `other`'s step, in its place in the list, for `context`.
    void TakeOver(Undo& other, void* context);
    // True while the step is on the list.
    bool Registered() const;

  private:
    std::uint32_t id_ = 0;
};

// Runs every registered step, newest first, each taken off the list before
// it runs, so none runs twice (not even when a step itself ends the run).
// The one path's undo step; tests call it to show what the list alone does.
void RunUndoSteps();
// How many steps are on the list.
std::size_t UndoStepCount();

}  // namespace tolma
