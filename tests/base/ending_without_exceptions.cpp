// The one path that ends a run, built as the DOS build builds it: no C++
// exceptions, so it leaves for the entry by a longjmp. The undo steps must
// have run, newest first, and no destructor on the way; the entry reads how
// the run ended. A plain program: it prints what failed and exits 1.
#include <cstdio>
#include <string>

#include "app/protected_run.h"
#include "base/run_time_error.h"
#include "base/undo_list.h"

namespace tolma {
namespace {

int failures = 0;

void Check(bool ok, const char* what) {
    if (ok) return;
    std::printf("FAILED: %s\n", what);
    ++failures;
}

std::string done;

void NoteA(void*) {
    done += 'A';
}
void NoteB(void*) {
    done += 'B';
}
// A step that fails itself: the run still ends as it first ended.
void FailingStep(void*) {
    done += 'F';
    ThrowRunTimeError(5, "STEP");
}

struct Witness {
    ~Witness() { done += 'D'; }
};

void RunTimeErrorRunsTheStepsAndJumps() {
    done.clear();
    Undo a, b, released;
    a.Register(&NoteA, nullptr);
    released.Register(&NoteA, nullptr);
    b.Register(&NoteB, nullptr);
    released.Release();
    const bool returned = RunProtected([&] {
        Witness witness;
        ThrowRunTimeError(101, "MSG.TXT");
    });
    Check(!returned, "the protected part returned after a run-time error");
    Check(done == "BA", "the steps ran newest first, the released one not, no destructor");
    Check(UndoStepCount() == 0, "the list is empty after the steps ran");
    const RunEnding& ending = LastEnding();
    Check(ending.error && ending.number == 101 && ending.file == "MSG.TXT",
          "the entry reads the error, its number and its file");
    Check(ending.address != 0, "the error has an address");
    Check(!a.Registered() && !b.Registered(), "a step that ran is off the list");
}

// The step's context names it.
void Note(void* name) {
    done += *static_cast<const char*>(name);
}

// A step placed before another runs after it (a file removed once it is
// closed), and a step taken over keeps its place in the list.
void PlaceInTheList() {
    done.clear();
    static char oldest = 'O', file = 'F', removal = 'R', newest = 'N';
    Undo oldestStep, fileStep, removalStep, newestStep, holder;
    oldestStep.Register(&Note, &oldest);
    fileStep.Register(&Note, &file);
    removalStep.RegisterBefore(fileStep, &Note, &removal);
    newestStep.Register(&Note, &newest);
    holder.TakeOver(oldestStep, &oldest);
    Check(!oldestStep.Registered() && holder.Registered(), "the step is the new holder's");
    RunProtected([] { ExitProgram(1); });
    Check(done == "NFRO", "newest, the file, what was placed before it, the oldest last");
}

void FailingStepKeepsTheFirstEnding() {
    done.clear();
    Undo a, failing, b;
    a.Register(&NoteA, nullptr);
    failing.Register(&FailingStep, nullptr);
    b.Register(&NoteB, nullptr);
    const bool returned = RunProtected([&] { ExitProgram(255); });
    Check(!returned, "the protected part returned after an exit");
    Check(done == "BFA", "every step ran once, also those after the failing one");
    Check(!LastEnding().error && LastEnding().number == 255, "the run ends as it first ended");
}

void ProtectedPartThatReturns() {
    done.clear();
    Check(RunProtected([&] { done += 'R'; }) && done == "R", "a part that returns answers true");
    // The outer jump point is back: an ending after the inner part still
    // reaches the outer one.
    const bool outer = RunProtected([&] {
        RunProtected([] {});
        ExitProgram(3);
    });
    Check(!outer && LastEnding().number == 3, "the outer jump point is set again");
}

std::uint32_t AddressPlusOne(void* returnAddress) {
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(returnAddress)) + 1;
}

[[noreturn]] __attribute__((noinline)) void FailingCheck() {
    ThrowRunTimeError(2);
}

void PlatformAddressRule() {
    RunProtected([] { FailingCheck(); });
    const std::uint32_t plain = LastEnding().address;
    SetErrorAddressRule(&AddressPlusOne);
    RunProtected([] { FailingCheck(); });
    SetErrorAddressRule(nullptr);
    Check(LastEnding().address == plain + 1, "the platform's rule gives the address");
}

}  // namespace
}  // namespace tolma

int main() {
    tolma::RunTimeErrorRunsTheStepsAndJumps();
    tolma::PlaceInTheList();
    tolma::FailingStepKeepsTheFirstEnding();
    tolma::ProtectedPartThatReturns();
    tolma::PlatformAddressRule();
    if (tolma::failures == 0) std::printf("all passed\n");
    return tolma::failures == 0 ? 0 : 1;
}
