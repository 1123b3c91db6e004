// Run-time errors end the program: they carry a DOS-style error number and
// the address of the failing check, and are caught once, at the entry point.
#pragma once

#include <cstdint>
#include <exception>

namespace tolma {

struct RunTimeError : std::exception {
    RunTimeError(int n, std::uint32_t a) : number(n), address(a) {}
    const char* what() const noexcept override { return "run-time error"; }
    int number;
    std::uint32_t address;
};

// Ends the program with an exit code through the normal unwinding (first-run
// dialog declined, missing name, Ctrl-Break).
struct ProgramExit {
    int code;
};

enum class IoDirection { Read, Write };

// Throws a RunTimeError whose address is that of the caller's failing check.
[[noreturn]] void ThrowRunTimeError(int number);
// Maps a system error to its DOS error number and throws it.
[[noreturn]] void ThrowIoError(int systemError, IoDirection direction);
// The DOS error number for a system error (errno values).
int DosErrorNumber(int systemError, IoDirection direction);

}  // namespace tolma
