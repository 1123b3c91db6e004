// Segment 2 of the cross-segment program.
#include <cstdarg>
#include <cstring>

#include "cross.h"

namespace {

class Triangle : public Shape {
  public:
    Triangle(int base, int height) : base_(base), height_(height) {}
    int Area() const override { return base_ * height_ / 2; }
    int Sides() const override { return 3; }

  private:
    int base_, height_;
};

// Shared by all Triangle_s2 calls; each call overwrites it and returns the same address.
Triangle triangle(0, 0);

// Runs a program with int 21h AH=4Bh and returns its exit code (AH=4Dh), or
// -1 when DOS could not start it.
int Run(const char* program) {
    // An empty command tail as DOS expects it: a length byte of 0, then the carriage return.
    static char tail[] = "\0\r";
    static unsigned char no_fcb[16];
    unsigned short data_segment;
    // DOS needs segment and offset for each pointer. The stack's segment serves as the data
    // segment for the tail, the FCBs and the block.
    asm volatile("movw %%ss, %0" : "=r"(data_segment));
    static unsigned short block[7];
    block[0] = 0;  // the parent's environment
    block[1] = reinterpret_cast<unsigned>(tail) & 0xFFFF;
    block[2] = data_segment;
    block[3] = reinterpret_cast<unsigned>(no_fcb) & 0xFFFF;
    block[4] = data_segment;
    // Both FCB pointers name the same 16 zero bytes.
    block[5] = block[3];
    block[6] = data_segment;
    bool failed;
    int function = 0x4B00;
    const char* name = program;
    unsigned short* parameters = block;
    // DOS keeps SS:SP across EXEC; the other registers are saved here.
    asm volatile(
        "pushl %%ebp\n\t"
        "pushw %%ds\n\t"
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "popw %%es\n\t"
        "popw %%ds\n\t"
        "popl %%ebp"
        : "=@ccc"(failed), "+a"(function), "+d"(name), "+b"(parameters)
        :
        : "ecx", "esi", "edi", "memory");
    if (failed) return -1;
    int code;
    asm volatile("int $0x21" : "=a"(code) : "a"(0x4D00) : "cc");
    // AL holds the child's exit code; AH tells how it ended and is masked off.
    return code & 0xFF;
}

}  // namespace

int Mix6_s2(int a, int b, int c, int d, int e, int f) {
    return a + 2 * b + 3 * c + 4 * d + 5 * e + 6 * f + 2000;
}

int Mix3_s2(int a, int b, int c) {
    return a * 100 + b * 10 + c;
}

void CallOthers_s2() {
    // A single nonzero argument isolates one position: the last weighs 6 here, the first weighs 1
    // in the next check.
    Check("args6_2_to_0", Mix6_s0(0, 0, 0, 0, 0, 1), 6);
    Check("args6_2_to_1", Mix6_s1(1, 0, 0, 0, 0, 0), 1001);
    Check("args0_2_to_1", Mix0_s1(), 11);
}

s64 SignedDivide_s2(s64 a, s64 b, s64* remainder) {
    *remainder = a % b;
    return a / b;
}

void Check64_s2() {
    // Quotient and remainder checked against each other: q * b + r == a.
    struct Case {
        u64 a, b;
    };
    static const Case cases[] = {
        {0x0123456789ABCDEFULL, 12345},           // divisor of 32 bits, wide quotient
        {0x0FEDCBA987654321ULL, 0x123456789ULL},  // divisor of 33 bits and more
        {0xFFFFFFFFFFFFFFFFULL, 0x8000000000000001ULL},
        {1000, 7},
    };
    int good = 0;
    for (const Case& c : cases) {
        u64 remainder;
        u64 quotient = Divide_s1(c.a, c.b, &remainder);
        // The range test is needed too: a quotient of 0 with remainder a would also satisfy the
        // equation.
        if (quotient * c.b + remainder == c.a && remainder < c.b) ++good;
    }
    Check("divide_u64_2_to_1", good, 4);
    u64 remainder;
    Check("divide_u64_value", static_cast<s64>(Divide_s1(0x0123456789ABCDEFULL, 12345, &remainder)),
          6641193132157LL);
    s64 signed_remainder;
    // Division truncates toward zero, so the remainder takes the dividend's sign: -1234564 *
    // 1000003 - 186431 gives the dividend back.
    s64 quotient = SignedDivide_s2(-1234567890123LL, 1000003, &signed_remainder);
    Check("divide_s64_quotient", quotient, -1234564);
    Check("divide_s64_remainder", signed_remainder, -186431);
    // The left shift pushes the leading F out of 64 bits, leaving ABh at bit 36; shifting right by
    // 40 then leaves Ah.
    Check("shift_u64_wide", static_cast<s64>(Shift_s1(0x00000000F00000ABULL, 36, 40)), 0xA);
    Check("shift_u64_narrow", static_cast<s64>(Shift_s1(0x0123456789ABCDEFULL, 8, 12)),
          0x00023456789ABCDELL);
    Check("shift_s64_wide", ShiftSigned_s1(-0x123456789ALL, 33), -0xA);
    // The shift rounds down while the division rounds toward zero. The low four bits are not zero,
    // so the results differ by one.
    Check("shift_s64_narrow", ShiftSigned_s1(-0x123456789ALL, 4), -0x123456789ALL / 16 - 1);
}

Block MakeBlock_s2(int seed) {
    Block block;
    for (int i = 0; i < 16; ++i) block.values[i] = seed + i;
    return block;
}

int SumVarargs_s2(int count, ...) {
    va_list args;
    va_start(args, count);
    int sum = 0;
    if (count < 0) {  // one 64-bit value, then an int
        // The wide value is read in its own statement, which fixes the order of the two va_arg
        // reads. Its remainder modulo a million fits an int.
        s64 wide = va_arg(args, s64);
        sum = static_cast<int>(wide % 1000000) + va_arg(args, int);
    } else {
        for (int i = 0; i < count; ++i) sum += va_arg(args, int);
    }
    va_end(args);
    return sum;
}

IntFunction TwiceAddress_s2() {
    return &Twice_s1;
}
int CallThrough_s2(IntFunction f, int x) {
    return f(x);
}

// Insertion sort, so the comparator is called through its pointer for each adjacent pair tested.
// Equal values are not swapped, and a count of 0 or 1 changes nothing.
void Sort_s2(int* values, int count, Compare compare) {
    for (int i = 1; i < count; ++i)
        for (int j = i; j > 0 && compare(values[j - 1], values[j]) > 0; --j) {
            int swap = values[j];
            values[j] = values[j - 1];
            values[j - 1] = swap;
        }
}

Shape* Triangle_s2(int base, int height) {
    triangle = Triangle(base, height);
    return &triangle;
}

// The object's own class decides where this call goes: a Square leads into segment 1.
int AreaOf_s2(const Shape* shape) {
    return shape->Area();
}

int Bump_s2() {
    return Bump();
}

// Also runs during static initialisation, for Constructed, so it must not depend on anything main
// sets up.
int Triple_s2(int x) {
    return 3 * x;
}

// Passes depth on unchanged; only Dive_s1 counts down, so a depth of 6 nests six calls of this
// function.
int Dive_s2(int depth) {
    return Dive_s1(depth) + 1;
}

int CatchIn_s2() {
    std::jmp_buf here;
    // The first pass yields 0 and goes on to JumpBack_s0; the second yields 7 and returns it. The
    // -1 shows only if the jump fails to happen.
    int value = setjmp(here);
    if (value != 0) return value;
    JumpBack_s0(&here, 7);
    return -1;
}

int Pong_s2(int depth) {
    if (depth == 0) {
        deepest_shadow = __mm_sp;
        return 0;
    }
    return Ping_s1(depth - 1) + 1;
}

int Fib_s2(int n) {
    return n < 2 ? n : Fib_s0(n - 1) + Fib_s1(n - 2);
}

void CheckMemory_s2() {
    struct Record {
        char bytes[200];
    };
    static Record from, to;
    // Multiples of 7 stay distinct modulo 256 over 200 bytes, so a shifted or partial copy would
    // show.
    for (int i = 0; i < 200; ++i) from.bytes[i] = static_cast<char>(i * 7);
    to = from;  // the compiler calls memcpy
    Check("memcpy_200", std::memcmp(&to, &from, sizeof to), 0);
    char text[] = "abcdefghij";
    // The target overlaps the source from above, so a plain forward copy would repeat "ab" instead
    // of moving "abcdef".
    std::memmove(text + 2, text, 6);
    Check("memmove_overlap", std::memcmp(text, "ababcdefij", 10), 0);
    std::memmove(text, text + 3, 5);
    Check("memmove_down", std::memcmp(text, "bcdefdefij", 10), 0);
    // Byte 150 is 26 in from and becomes 27 in to, the first difference, so each order of
    // arguments must give the opposite sign: 1 * 10 + 1 = 11.
    to.bytes[150] = static_cast<char>(from.bytes[150] + 1);
    Check("memcmp_order",
          (std::memcmp(&from, &to, sizeof to) < 0) * 10 + (std::memcmp(&to, &from, sizeof to) > 0),
          11);
    std::memset(text, 'x', 4);
    Check("memset", std::memcmp(text, "xxxxfdefij", 10), 0);
}

void CheckExec_s2() {
    // 42 is the exit code expected from the child; -1 here would mean DOS could not start it.
    Check("exec_child_exit_2", Run("FREEMEM.EXE"), 42);
    Check("after_exec_2_to_0", Mix6_s0(1, 0, 0, 0, 0, 0), 1);
}
