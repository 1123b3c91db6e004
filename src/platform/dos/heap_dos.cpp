// The DOS build's free store: a fixed arena inside DGROUP, so the program
// takes no memory from DOS and a child gets all that is left. Blocks carry
// their size in a header word; a freed block is joined with the free blocks
// after it when the next allocation walks past it (first fit). An exhausted
// arena ends the run as a heap overflow (run-time error 203).
//
// The run's ending needs memory of its own (its undo steps, and the report
// written to the screen and ERROR.LOG), and the jump to the entry point
// frees nothing the frames it leaves held. So a reserve is taken first and
// given back when the run ends: by an exhausted arena, before it ends the
// run, and by any other ending as the oldest undo step, which runs last,
// just before the report.
#include <cstddef>
#include <cstdint>
#include <new>

#include "base/run_time_error.h"
#include "base/undo_list.h"

namespace {

constexpr int kHeapOverflowError = 203;
constexpr std::size_t kArenaBytes = TOLMA_DOS_ARENA_BYTES;
constexpr std::uint16_t kUsed = 1;
constexpr std::size_t kReserveBytes = 2048;

// Each block: a header word (its whole size, even, plus kUsed), then the data.
alignas(4) std::uint8_t arena[kArenaBytes];
bool arenaReady = false;
void* reserve = nullptr;
tolma::Undo reserveUndo;

std::uint16_t& HeaderAt(std::size_t at) {
    return *reinterpret_cast<std::uint16_t*>(arena + at);
}

void* Allocate(std::size_t bytes);
void Free(void* data);

void GiveBackReserve(void*) {
    if (reserve == nullptr) return;
    Free(reserve);
    reserve = nullptr;
}

void PrepareArena() {
    HeaderAt(0) = static_cast<std::uint16_t>(kArenaBytes & ~std::size_t{1});
    arenaReady = true;
    reserve = Allocate(kReserveBytes);
    reserveUndo.Register(&GiveBackReserve, nullptr);
}

void* Allocate(std::size_t bytes) {
    if (!arenaReady) PrepareArena();
    const std::size_t needed = (bytes + 2 + 3) & ~std::size_t{3};
    for (std::size_t at = 0; at < kArenaBytes;) {
        std::uint16_t& header = HeaderAt(at);
        if ((header & kUsed) == 0) {
            // Join the free blocks that follow.
            while (at + header < kArenaBytes && (HeaderAt(at + header) & kUsed) == 0)
                header = static_cast<std::uint16_t>(header + HeaderAt(at + header));
            if (header >= needed) {
                if (header - needed >= 8) {
                    HeaderAt(at + needed) = static_cast<std::uint16_t>(header - needed);
                    header = static_cast<std::uint16_t>(needed);
                }
                header |= kUsed;
                return arena + at + 2;
            }
        }
        at += header & ~kUsed;
    }
    GiveBackReserve(nullptr);
    tolma::ThrowRunTimeError(kHeapOverflowError);
}

// Storage outside the arena (an object placed in static storage and owned
// by a smart pointer) is not the arena's to free.
void Free(void* data) {
    auto* bytes = static_cast<std::uint8_t*>(data);
    if (bytes < arena + 2 || bytes >= arena + kArenaBytes) return;
    HeaderAt(static_cast<std::size_t>(bytes - arena) - 2) &= static_cast<std::uint16_t>(~kUsed);
}

}  // namespace

void* operator new(std::size_t bytes) {
    return Allocate(bytes);
}
void* operator new[](std::size_t bytes) {
    return Allocate(bytes);
}
void operator delete(void* data) noexcept {
    Free(data);
}
void operator delete[](void* data) noexcept {
    Free(data);
}
void operator delete(void* data, std::size_t) noexcept {
    Free(data);
}
void operator delete[](void* data, std::size_t) noexcept {
    Free(data);
}
