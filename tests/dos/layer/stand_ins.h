// The landing of a run-time error the layer raises in a test case
// (stand_ins.cpp): set it with setjmp around a call that must fail.
#pragma once

#include <csetjmp>

namespace layer_test {

extern std::jmp_buf* errorLanding;
// The errno value of the last run-time error that landed.
extern int errorNumber;

}  // namespace layer_test
