#include "base/undo_list.h"

#include <cassert>

namespace tolma {

namespace {

struct Entry {
    UndoStep step;
    void* context;
    std::uint32_t id;
};

// The process's one list, oldest first. The one path that ends a run is
// reached from any depth with no run state at hand, so the list cannot be
// handed down to it: like the work-file guard's record, it is file-level.
Entry entries[kUndoCapacity];
std::size_t count = 0;
std::uint32_t lastId = 0;

std::size_t Find(std::uint32_t id) {
    for (std::size_t i = 0; i < count; ++i)
        if (entries[i].id == id) return i;
    return count;
}

std::uint32_t NextId() {
    if (++lastId == 0) ++lastId;  // 0 is "none"
    return lastId;
}

// Puts a new entry at `at`, moving the newer ones up; answers its id, or 0
// when the list is full.
std::uint32_t Insert(std::size_t at, UndoStep step, void* context) {
    // More at once than the program ever nests is a mistake of ours.
    assert(count < kUndoCapacity);
    if (count == kUndoCapacity) return 0;
    for (std::size_t i = count; i > at; --i) entries[i] = entries[i - 1];
    const std::uint32_t id = NextId();
    entries[at] = Entry{step, context, id};
    ++count;
    return id;
}

}  // namespace

void Undo::Register(UndoStep step, void* context) {
    Release();
    id_ = Insert(count, step, context);
}

void Undo::RegisterBefore(const Undo& newer, UndoStep step, void* context) {
    Release();
    id_ = Insert(newer.id_ != 0 ? Find(newer.id_) : count, step, context);
}

void Undo::Release() {
    if (id_ == 0) return;
    const std::size_t at = Find(id_);
    id_ = 0;
    if (at == count) return;
    for (std::size_t i = at + 1; i < count; ++i) entries[i - 1] = entries[i];
    --count;
}

void Undo::TakeOver(Undo& other, void* context) {
    if (&other == this) return;
    Release();
    id_ = other.id_;
    other.id_ = 0;
    const std::size_t at = id_ != 0 ? Find(id_) : count;
    if (at < count) entries[at].context = context;
}

bool Undo::Registered() const {
    return id_ != 0 && Find(id_) < count;
}

void RunUndoSteps() {
    while (count > 0) {
        const Entry entry = entries[--count];
        entry.step(entry.context);
    }
}

std::size_t UndoStepCount() {
    return count;
}

}  // namespace tolma
