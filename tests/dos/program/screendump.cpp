// The screen as a program left it: run after it in the same DOS session,
// writes the characters of the 25 rows of B800h to SCREEN.TXT, one row a
// line, trailing blanks kept, so a test compares the whole screen.
#include "support/dos_io.h"

namespace {

constexpr unsigned kColumns = 80;
constexpr unsigned kRows = 25;

char CellChar(unsigned cell) {
    asm volatile("movw %0, %%gs" : : "r"(static_cast<unsigned short>(0xB800)));
    return *reinterpret_cast<const volatile char __seg_gs*>(cell * 2);
}

}  // namespace

extern "C" int main() {
    int file = dos_io::Create("SCREEN.TXT");
    char row[kColumns + 3];
    for (unsigned y = 0; y < kRows; ++y) {
        for (unsigned x = 0; x < kColumns; ++x) {
            const char c = CellChar(y * kColumns + x);
            row[x] = c == '\0' ? ' ' : c;
        }
        row[kColumns] = '\r';
        row[kColumns + 1] = '\n';
        row[kColumns + 2] = '\0';
        dos_io::Write(file, row);
    }
    dos_io::Close(file);
    return 0;
}
