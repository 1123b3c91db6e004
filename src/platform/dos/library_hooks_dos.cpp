// What the C++ library's inline code calls when it would throw: in the DOS
// build, which has no exceptions, each ends the run through the one path as
// a run-time error. A container or string that cannot grow is a heap
// overflow (203), as the free store's own exhaustion is; an index or
// argument out of range is a range check error (201).
#include "base/run_time_error.h"

namespace {

constexpr int kHeapOverflowError = 203;
constexpr int kRangeCheckError = 201;

}  // namespace

namespace std {

void __throw_bad_alloc() {
    tolma::ThrowRunTimeError(kHeapOverflowError);
}
void __throw_bad_array_new_length() {
    tolma::ThrowRunTimeError(kHeapOverflowError);
}
void __throw_length_error(const char*) {
    tolma::ThrowRunTimeError(kHeapOverflowError);
}
void __throw_out_of_range(const char*) {
    tolma::ThrowRunTimeError(kRangeCheckError);
}
void __throw_out_of_range_fmt(const char*, ...) {
    tolma::ThrowRunTimeError(kRangeCheckError);
}
void __throw_logic_error(const char*) {
    tolma::ThrowRunTimeError(kRangeCheckError);
}
void __throw_invalid_argument(const char*) {
    tolma::ThrowRunTimeError(kRangeCheckError);
}
void __throw_bad_optional_access() {
    tolma::ThrowRunTimeError(kRangeCheckError);
}
void __throw_bad_function_call() {
    tolma::ThrowRunTimeError(kRangeCheckError);
}

}  // namespace std
