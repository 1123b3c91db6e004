// The entry's protected part: the one place where a run that ends early
// (base/run_time_error.h) arrives. Where the build has C++ exceptions that
// is a catch; where it has none, the jump point the one path leaves for.
#pragma once

#include "base/run_time_error.h"

namespace tolma {

// Runs `body`: answers true when it returned, false when the run ended
// early, LastEnding() then saying how.
template <class Body>
bool RunProtected(Body&& body) {
#ifdef TOLMA_NO_EXCEPTIONS
    std::jmp_buf point;
    std::jmp_buf* const outer = SetEndingJumpPoint(&point);
    if (setjmp(point) != 0) {
        SetEndingJumpPoint(outer);
        return false;
    }
    body();
    SetEndingJumpPoint(outer);
    return true;
#else
    try {
        body();
        return true;
    } catch (const ProgramExit&) {
        return false;
    } catch (const RunTimeError&) {
        return false;
    }
#endif
}

}  // namespace tolma
