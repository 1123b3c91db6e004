// Run-time errors end the program: they carry a DOS-style error number and
// the address of the failing check, and are caught once, at the entry point.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace tolma {

struct RunTimeError : std::exception {
    RunTimeError(int n, std::uint32_t a, std::string_view f = {})
        : number(n), address(a), file(f) {}
    const char* what() const noexcept override { return "run-time error"; }
    int number;
    std::uint32_t address;
    // The file whose operation failed, as the program named it; empty when
    // the failure concerns no one file.
    std::string file;
};

// Ends the program with an exit code through the normal unwinding (first-run
// dialog declined, missing name, Ctrl-Break).
struct ProgramExit {
    int code;
};

enum class IoDirection { Read, Write };

// Throws a RunTimeError whose address is that of the caller's failing check;
// `file` names the file it concerns, if any.
[[noreturn]] void ThrowRunTimeError(int number, std::string_view file = {});
// Maps a system error to its DOS error number and throws it.
[[noreturn]] void ThrowIoError(int systemError, IoDirection direction, std::string_view file = {});
// The DOS error number for a system error (errno values).
int DosErrorNumber(int systemError, IoDirection direction);

}  // namespace tolma
