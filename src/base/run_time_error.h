// Run-time errors end the program: they carry a DOS-style error number, the
// address of the failing check and the file it concerns. Every early end of
// a run, a run-time error or a program exit (the declined first run, a
// missing name, Ctrl-Break), takes one path: it records how the run ended,
// runs the undo steps still registered (base/undo_list.h), newest first,
// and leaves for the entry point. Where the build has C++ exceptions it
// leaves by throwing RunTimeError or ProgramExit, which only the entry
// catches; the destructors on the way find their work done. A build without
// them (TOLMA_NO_EXCEPTIONS, the DOS build) leaves by a longjmp to the
// entry's jump point. Either way the entry reads LastEnding().
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#ifdef TOLMA_NO_EXCEPTIONS
#include <csetjmp>
#endif

namespace tolma {

struct RunTimeError {
    RunTimeError(int n, std::uint32_t a, std::string_view f = {})
        : number(n), address(a), file(f) {}
    int number;
    std::uint32_t address;
    // The file whose operation failed, as the program named it; empty when
    // the failure concerns no one file.
    std::string file;
};

// Ends the program with an exit code (first-run dialog declined, missing
// name, Ctrl-Break).
struct ProgramExit {
    int code;
};

// How the run ended early, as the one path recorded it before the undo
// steps ran (a step never changes it, not even one that fails itself).
struct RunEnding {
    bool error = false;  // a run-time error; otherwise a program exit
    int number = 0;      // the error's DOS number, or the exit code
    std::uint32_t address = 0;
    std::string file;
};
const RunEnding& LastEnding();
// The run-time error an ending that is one describes.
RunTimeError ErrorOf(const RunEnding& ending);
// How the run is ending, for an undo step that only one ending takes (the
// declined first run's); read while the one path runs the steps.
const RunEnding& UndoingEnding();

enum class IoDirection { Read, Write };

// Ends the run with a run-time error whose address is that of the caller's
// failing check; `file` names the file it concerns, if any.
[[noreturn]] void ThrowRunTimeError(int number, std::string_view file = {});
// Maps a system error to its DOS error number and ends the run with it.
[[noreturn]] void ThrowIoError(int systemError, IoDirection direction, std::string_view file = {});
// Ends the run with an exit code.
[[noreturn]] void ExitProgram(int code);
// The DOS error number for a system error (errno values).
int DosErrorNumber(int systemError, IoDirection direction);

// The error address is the failing code's address as the host names it. By
// default it is the low 32 bits of the return address of the function that
// raised the error. A platform whose return addresses are not the caller's
// sets its own rule once at start-up: the DOS medium model, where a
// far-called function returns through its segment's trampoline and the
// caller's CS:IP is the shadow stack's top entry. The rule is called at the
// raise, before anything else runs, with that return address.
using ErrorAddressRule = std::uint32_t (*)(void* returnAddress);
void SetErrorAddressRule(ErrorAddressRule rule);

#ifdef TOLMA_NO_EXCEPTIONS
// The entry's jump point: where the one path leaves for once the undo steps
// ran. Answers the one set before, which the entry sets again when its
// protected part ends. With none set, the one path aborts.
std::jmp_buf* SetEndingJumpPoint(std::jmp_buf* point);
#endif

}  // namespace tolma
