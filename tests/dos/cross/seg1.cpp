// Segment 1 of the cross-segment program.
#include "cross.h"

namespace {

class Square : public Shape {
  public:
    explicit Square(int side) : side_(side) {}
    int Area() const override { return side_ * side_; }
    int Sides() const override { return 4; }

  private:
    int side_;
};

// The one object behind Square_s1: a second call changes what earlier returned pointers see.
Square square(0);

// A static comparator: its address leaves this file only through a pointer.
int DescendingOrder(int a, int b) {
    return b - a;
}

struct Constructed {
    Constructed() { constructed_value = Triple_s2(7); }
};
// Its constructor runs during static initialisation, so Triple_s2 is called across segments before
// main's checks.
Constructed constructed;

}  // namespace

// The zero is a constant initialiser, in place before any constructor runs, so it does not
// overwrite the 21 despite standing below.
int constructed_value = 0;

// The added 1000 identifies the segment: 1 to 6 give 91 in segment 0 and 1091 here.
int Mix6_s1(int a, int b, int c, int d, int e, int f) {
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 1000;
}

int Mix0_s1() {
    return 11;
}

void CallOthers_s1() {
    Check("args6_1_to_0", Mix6_s0(1, 2, 3, 4, 5, 6), 91);
    Check("args6_1_to_2", Mix6_s2(6, 5, 4, 3, 2, 1), 2056);
    Check("args3_1_to_2", Mix3_s2(7, 8, 9), 789);
}

u64 Divide_s1(u64 a, u64 b, u64* remainder) {
    *remainder = a % b;
    return a / b;
}

u64 Shift_s1(u64 value, int left, int right) {
    return (value << left) >> right;
}
s64 ShiftSigned_s1(s64 value, int right) {
    return value >> right;
}

Triple MakeTriple_s1(int seed) {
    return Triple{seed, seed + 1, seed + 2};
}

void CallVarargs_s1() {
    Check("varargs_1_to_2", SumVarargs_s2(5, 1, 2, 3, 4, 5), 15);
    // A negative count selects the 64-bit form, so the first value needs its LL suffix; both sides
    // come to 7.
    Check("varargs_1_to_2_wide", SumVarargs_s2(-1, 1000000000000LL, 7), 1000000000007LL % 1000000);
}

int Twice_s1(int x) {
    return 2 * x;
}
IntFunction TwiceAddress_s1() {
    return &Twice_s1;
}
Compare Descending_s1() {
    return &DescendingOrder;
}

Shape* Square_s1(int side) {
    square = Square(side);
    return &square;
}

int TailCall_s1(int x) {
    return Triple_s2(x + 1);
}

int Bump_s1() {
    return Bump();
}

int Dive_s1(int depth) {
    // JumpBack_s0 does not return, which is what ends the recursion at depth 0.
    if (depth == 0) JumpBack_s0(&jump_s0, 42);
    return Dive_s2(depth - 1) + 1;
}

unsigned deepest_shadow = 0;

// Ping and Pong both count down, so an even start such as 300 ends here and an odd one in Pong_s2.
int Ping_s1(int depth) {
    if (depth == 0) {
        deepest_shadow = __mm_sp;
        return 0;
    }
    return Pong_s2(depth - 1) + 1;
}

int Fib_s1(int n) {
    return n < 2 ? n : Fib_s2(n - 1) + Fib_s0(n - 2);
}
