// The DOS free store at its end: small blocks are taken until the arena
// runs out, and the run's ending (its undo steps, then what the entry does
// after the jump) must still get memory for its report, while the frames
// the jump left keep every block they took. HEAP.TXT says what was seen;
// the exit code is the run's ending number (203, a heap overflow).
#include <csetjmp>
#include <cstddef>

#include "base/run_time_error.h"
#include "base/undo_list.h"
#include "support/dos_io.h"

namespace {

// What an ending's report takes: about an output file's buffer and names.
constexpr std::size_t kReportBytes = 1500;

bool undoGotMemory = false;

// A step that, like putting a message back, works through a buffer of
// its own and gives it back when done.
void UndoThatNeedsMemory(void*) {
    char* bytes = new char[kReportBytes];
    bytes[0] = 1;
    undoGotMemory = true;
    delete[] bytes;
}

int blocks = 0;

void TakeUntilTheArenaRunsOut() {
    for (;;) {
        char* block = new char[16];
        block[0] = static_cast<char>(blocks++);
    }
}

}  // namespace

extern "C" int main() {
    tolma::Undo undo;
    undo.Register(&UndoThatNeedsMemory, nullptr);
    std::jmp_buf point;
    tolma::SetEndingJumpPoint(&point);
    if (setjmp(point) == 0) TakeUntilTheArenaRunsOut();
    tolma::SetEndingJumpPoint(nullptr);
    // What the entry does next: the report, on memory of its own.
    char* report = new char[kReportBytes];
    report[0] = 1;
    const int handle = dos_io::Create("HEAP.TXT");
    dos_io::Write(handle, undoGotMemory ? "undo step got memory\r\n" : "undo step got none\r\n");
    dos_io::Write(handle, "report got memory\r\n");
    dos_io::Write(handle, blocks > 100 ? "many blocks taken first\r\n" : "few blocks taken\r\n");
    dos_io::Close(handle);
    return tolma::LastEnding().number;
}
