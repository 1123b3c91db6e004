// What the DOS test program links in place of the core's error path and
// the C++ library's, which do not compile for DOS yet: a run-time error
// from the layer jumps back to the case that expects it, with its number;
// anything else that would throw or allocate ends the program with an
// exit code of its own, so a test that reaches one fails.
#include "layer/stand_ins.h"

#include <csetjmp>
#include <cstddef>
#include <new>

#include "base/run_time_error.h"
#include "platform/dos/interrupt_hooks.h"

namespace layer_test {

std::jmp_buf* errorLanding = nullptr;
int errorNumber = 0;

}  // namespace layer_test

namespace {

constexpr int kUnexpectedError = 240;
constexpr int kLibraryThrow = 241;
constexpr int kHeapUsed = 242;

}  // namespace

namespace tolma {

void ThrowIoError(int systemError, IoDirection, std::string_view) {
    if (layer_test::errorLanding == nullptr) platform::dos::ExitNow(kUnexpectedError);
    layer_test::errorNumber = systemError;
    std::longjmp(*layer_test::errorLanding, 1);
}

}  // namespace tolma

namespace std {

void __throw_out_of_range_fmt(const char*, ...) {
    tolma::platform::dos::ExitNow(kLibraryThrow);
}
void __throw_length_error(const char*) {
    tolma::platform::dos::ExitNow(kLibraryThrow);
}
void __throw_logic_error(const char*) {
    tolma::platform::dos::ExitNow(kLibraryThrow);
}
void __throw_bad_alloc() {
    tolma::platform::dos::ExitNow(kLibraryThrow);
}

}  // namespace std

void* operator new(std::size_t) {
    tolma::platform::dos::ExitNow(kHeapUsed);
}

void operator delete(void*) noexcept {
    tolma::platform::dos::ExitNow(kHeapUsed);
}

void operator delete(void*, std::size_t) noexcept {
    tolma::platform::dos::ExitNow(kHeapUsed);
}
