// Segment 0 of the cross-segment program: main, the report, and the calls
// that start in segment 0.
#include <cstring>

#include "cross.h"
#include "support/dos_io.h"

namespace {

// Handle of RESULT.TXT; it is valid only once main has created the file, so Check must not run
// before that.
int report = -1;
int failures = 0;

int Ascending(int a, int b) {
    return a - b;
}

// Area and side count share one number: the square gives 25 * 10 + 4 = 254, the triangle 12 * 10 +
// 3 = 123. Twice reaches the derived Area through the base class: 50 + 24 = 74.
void CheckVirtuals() {
    Shape* square = Square_s1(5);
    Shape* triangle = Triangle_s2(6, 4);
    Check("virtual_0_to_1", square->Area() * 10 + square->Sides(), 254);
    Check("virtual_0_to_2", triangle->Area() * 10 + triangle->Sides(), 123);
    Check("inline_virtual", square->Twice() + triangle->Twice(), 74);
    Check("virtual_2_to_1", AreaOf_s2(square), 25);
}

void CheckPointers() {
    IntFunction here = TwiceAddress_s0();
    Check("pointer_equal_0_1", here == TwiceAddress_s1(), 1);
    Check("pointer_equal_0_2", here == TwiceAddress_s2(), 1);
    Check("pointer_call_0", here(21), 42);
    Check("pointer_call_2", CallThrough_s2(TwiceAddress_s1(), 8), 16);
    // Sorted descending the ends are 9 and -2, giving 898; ascending they are -2 and 9, giving
    // -191.
    int values[6] = {5, -2, 9, 0, 3, 7};
    Sort_s2(values, 6, Descending_s1());
    Check("callback_2_to_1", values[0] * 100 + values[5], 898);
    Sort_s2(values, 6, &Ascending);
    Check("callback_2_to_0_static", values[0] * 100 + values[5], -191);
}

void CheckJumps() {
    unsigned shadow_before = __mm_sp;
    // volatile makes the later check load the value from the stack frame instead of using a known
    // constant.
    volatile int kept = 17;
    // Returns twice: 0 on the direct call, then 42 when the dive jumps back. This function must
    // still be active at that moment.
    int value = setjmp(jump_s0);
    if (value == 0) {
        Dive_s1(6);
        Check("longjmp_1_to_0", 0, 1);  // not reached: the dive jumps back
        return;
    }
    Check("longjmp_1_to_0", value, 42);
    Check("longjmp_kept_local", kept, 17);
    // The jump skips the returns of all the nested Dive calls, so the shadow stack pointer has to
    // be put back with the registers.
    Check("longjmp_shadow_restored", __mm_sp == shadow_before, 1);
    Check("longjmp_0_to_2", CatchIn_s2(), 7);
    Check("longjmp_0_to_2_shadow", __mm_sp == shadow_before, 1);
}

void CheckNesting() {
    unsigned shadow_before = __mm_sp;
    deepest_shadow = 0;
    Check("mutual_recursion_300", Ping_s1(300), 300);
    // The innermost call stores the pointer; the shadow stack grows upward, and four bytes are
    // counted per nested call.
    Check("shadow_depth_300", (deepest_shadow - shadow_before) / 4 >= 300, 1);
    Check("shadow_after_recursion", __mm_sp == shadow_before, 1);
    Check("fib_20_three_segments", Fib_s0(20), 6765);
}

}  // namespace

std::jmp_buf jump_s0;

void Check(const char* name, s64 got, s64 want) {
    dos_io::Write(report, got == want ? "ok " : "FAIL ");
    dos_io::Write(report, name);
    if (got != want) {
        ++failures;
        dos_io::Write(report, " got ");
        dos_io::WriteNumber(report, got);
        dos_io::Write(report, " want ");
        dos_io::WriteNumber(report, want);
    }
    dos_io::Write(report, "\r\n");
}

int Shape::Area() const {
    return 0;
}
int Shape::Sides() const {
    return 0;
}

int Mix6_s0(int a, int b, int c, int d, int e, int f) {
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f;
}

void CallOthers_s0() {
    Check("args6_0_to_1", Mix6_s1(1, 2, 3, 4, 5, 6), 1091);
    Check("args6_0_to_2", Mix6_s2(1, 2, 3, 4, 5, 6), 2091);
    Check("args0_0_to_1", Mix0_s1(), 11);
    Check("args3_0_to_2", Mix3_s2(4, 5, 6), 456);
}

IntFunction TwiceAddress_s0() {
    return &Twice_s1;
}

// The buffer is passed in, so the same jump can land in segment 0 or segment 2. The function that
// filled it must not have returned yet.
void JumpBack_s0(std::jmp_buf* target, int value) {
    std::longjmp(*target, value);
}

// Each step above the base case calls both other segments, so returns interleave among all three.
int Fib_s0(int n) {
    return n < 2 ? n : Fib_s1(n - 1) + Fib_s2(n - 2);
}

extern "C" int main() {
    report = dos_io::Create("RESULT.TXT");
    // Exit code 3 means there is no report at all; 1 means the report holds at least one FAIL
    // line.
    if (report < 0) return 3;
    CallOthers_s0();
    CallOthers_s1();
    CallOthers_s2();
    Check64_s2();
    Block block = MakeBlock_s2(3);
    Check("sret_64_bytes_0_to_2", block.values[0] + block.values[15], 3 + 18);
    Triple triple = MakeTriple_s1(4);
    Check("sret_12_bytes_0_to_1", triple.a * 100 + triple.b * 10 + triple.c, 456);
    CallVarargs_s1();
    CheckPointers();
    CheckVirtuals();
    Check("inline_shared_counter", Bump_s1() * 100 + Bump_s2() * 10 + Bump_s1(), 123);
    Check("constructor_1_to_2", constructed_value, 21);
    Check("tail_call_1_to_2", TailCall_s1(4), 15);
    CheckJumps();
    CheckNesting();
    CheckMemory_s2();
    CheckExec_s2();
    // Segment 1 must still be callable after the child program has run: 21 + 1000.
    Check("after_exec_0_to_1", Mix6_s1(1, 1, 1, 1, 1, 1), 1021);
    dos_io::Write(report, "end\r\n");
    dos_io::Close(report);
    return failures == 0 ? 0 : 1;
}
