// The program that calls across its three code segments: seg0.cpp (group 0,
// with main and the report), seg1.cpp (group 1) and seg2.cpp (group 2). Each
// function's suffix names the segment that defines it.
#pragma once

#include <csetjmp>

using u64 = unsigned long long;
using s64 = long long;

// The report (segment 0): one line per case in RESULT.TXT.
void Check(const char* name, s64 got, s64 want);

// Six stack and register arguments: a different weighting in each segment.
int Mix6_s0(int a, int b, int c, int d, int e, int f);
int Mix6_s1(int a, int b, int c, int d, int e, int f);
int Mix6_s2(int a, int b, int c, int d, int e, int f);
int Mix0_s1();
int Mix3_s2(int a, int b, int c);
void CallOthers_s0();
void CallOthers_s1();
void CallOthers_s2();

// 64-bit values through the replicated division and shift helpers.
u64 Divide_s1(u64 a, u64 b, u64* remainder);
s64 SignedDivide_s2(s64 a, s64 b, s64* remainder);
u64 Shift_s1(u64 value, int left, int right);
s64 ShiftSigned_s1(s64 value, int right);
void Check64_s2();

// Returns through a hidden pointer.
struct Block {
    int values[16];
};
struct Triple {
    int a, b, c;
};
Block MakeBlock_s2(int seed);
Triple MakeTriple_s1(int seed);

int SumVarargs_s2(int count, ...);
void CallVarargs_s1();

// Function pointers: the same function's address taken in each segment.
int Twice_s1(int x);
using IntFunction = int (*)(int);
IntFunction TwiceAddress_s0();
IntFunction TwiceAddress_s1();
IntFunction TwiceAddress_s2();
int CallThrough_s2(IntFunction f, int x);
using Compare = int (*)(int, int);
void Sort_s2(int* values, int count, Compare compare);
Compare Descending_s1();

// Virtual calls: classes in segments 1 and 2, called from segment 0.
class Shape {
  public:
    virtual int Area() const;
    virtual int Sides() const;
    // An inline virtual: a near copy in each segment that uses it.
    virtual int Twice() const { return 2 * Area(); }
};
Shape* Square_s1(int side);
Shape* Triangle_s2(int base, int height);
int AreaOf_s2(const Shape* shape);

// An inline function used in two segments: each has its own copy, the
// counter is one object.
inline int Bump() {
    static int count;
    return ++count;
}
int Bump_s1();
int Bump_s2();

// A global constructor in segment 1 that calls segment 2.
extern int constructed_value;
int Triple_s2(int x);
// Ends in a jump (not a call) to the thunk of Triple_s2.
int TailCall_s1(int x);

// setjmp and longjmp across segments.
extern std::jmp_buf jump_s0;
int Dive_s1(int depth);
int Dive_s2(int depth);
void JumpBack_s0(std::jmp_buf* target, int value);
int CatchIn_s2();

// Far-call nesting deeper than the stack of one segment's calls.
int Ping_s1(int depth);
int Pong_s2(int depth);
extern unsigned deepest_shadow;
extern "C" unsigned short __mm_sp;

int Fib_s0(int n);
int Fib_s1(int n);
int Fib_s2(int n);

void CheckMemory_s2();
void CheckExec_s2();
