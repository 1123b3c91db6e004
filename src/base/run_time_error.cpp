#include "base/run_time_error.h"

#include <cerrno>
#include <cstdlib>

#include "base/undo_list.h"

namespace tolma {

namespace {

// The one path is reached from any depth with no run state at hand, and the
// entry reads what it recorded after the jump, so these are file-level.
RunEnding lastEnding;
RunEnding undoingEnding;
bool underWay = false;
ErrorAddressRule addressRule = nullptr;
#ifdef TOLMA_NO_EXCEPTIONS
std::jmp_buf* jumpPoint = nullptr;
#endif

std::uint32_t AddressOf(void* returnAddress) {
    if (addressRule) return addressRule(returnAddress);
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(returnAddress));
}

// The one path. An undo step that fails itself ends only its own step: the
// other steps still run, and the run ends as it first ended.
[[noreturn]] void EndRun(bool error, int number, std::uint32_t address, std::string_view file) {
    if (!underWay) {
        // Copied before the steps run: the name may belong to what they undo.
        undoingEnding.error = error;
        undoingEnding.number = number;
        undoingEnding.address = address;
        undoingEnding.file.assign(file);
        underWay = true;
    }
    RunUndoSteps();
    underWay = false;
    lastEnding = undoingEnding;
#ifdef TOLMA_NO_EXCEPTIONS
    if (jumpPoint) std::longjmp(*jumpPoint, 1);
    std::abort();
#else
    if (lastEnding.error) throw ErrorOf(lastEnding);
    throw ProgramExit{lastEnding.number};
#endif
}

[[noreturn]] __attribute__((noinline)) void RaiseAt(int number, void* returnAddress,
                                                    std::string_view file) {
    EndRun(true, number, AddressOf(returnAddress), file);
}

}  // namespace

const RunEnding& LastEnding() {
    return lastEnding;
}

RunTimeError ErrorOf(const RunEnding& ending) {
    return RunTimeError(ending.number, ending.address, ending.file);
}

const RunEnding& UndoingEnding() {
    return undoingEnding;
}

void SetErrorAddressRule(ErrorAddressRule rule) {
    addressRule = rule;
}

#ifdef TOLMA_NO_EXCEPTIONS
std::jmp_buf* SetEndingJumpPoint(std::jmp_buf* point) {
    std::jmp_buf* before = jumpPoint;
    jumpPoint = point;
    return before;
}
#endif

__attribute__((noinline)) void ThrowRunTimeError(int number, std::string_view file) {
    RaiseAt(number, __builtin_return_address(0), file);
}

void ExitProgram(int code) {
    EndRun(false, code, 0, {});
}

int DosErrorNumber(int systemError, IoDirection direction) {
#ifdef TOLMA_DOS_BUILD
    // The DOS layer carries every DOS number that no errno name stands for
    // as 1000 + the number: DOS's own number is the answer.
    constexpr int kCarriedDosError = 1000;
    if (systemError > kCarriedDosError) return systemError - kCarriedDosError;
#endif
    bool write = direction == IoDirection::Write;
    switch (systemError) {
        case ENOENT:
            return 2;
        case ENOTDIR:
            return 3;
        case EMFILE:
        case ENFILE:
            return 4;
        case EACCES:
        case EPERM:
        case EISDIR:
        // A link where the program's own file must be, or a name taken
        // by something the program will not write through.
        case ELOOP:
        case EEXIST:
            return 5;
        case EBADF:
            return 6;
        case EXDEV:
            return 17;
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return 101;
#ifdef EROFS
        case EROFS:
            return 150;
#endif
        default:
            return write ? 101 : 100;
    }
}

__attribute__((noinline)) void ThrowIoError(int systemError, IoDirection direction,
                                            std::string_view file) {
    RaiseAt(DosErrorNumber(systemError, direction), __builtin_return_address(0), file);
}

}  // namespace tolma
