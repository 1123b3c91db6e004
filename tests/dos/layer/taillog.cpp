// The child the layer test runs: it writes the command tail DOS gave it
// (PSP:80h) to TAIL.TXT between brackets, shows "CHILD RAN" on the screen
// through standard output, and exits with code 7.
#include <cstdint>

#include "support/dos_io.h"

extern "C" std::uint16_t dos_psp_segment;

namespace {

char TailByte(unsigned offset) {
    char byte;
    asm volatile(
        "movw %1, %%gs\n\t"
        "movb %%gs:(%2), %0"
        : "=q"(byte)
        : "r"(dos_psp_segment), "r"(offset)
        : "memory");
    return byte;
}

}  // namespace

extern "C" int main() {
    static char tail[130];
    unsigned length = static_cast<unsigned char>(TailByte(0x80));
    unsigned at = 0;
    tail[at++] = '[';
    for (unsigned i = 0; i < length && i < 127; ++i) tail[at++] = TailByte(0x81 + i);
    tail[at++] = ']';
    tail[at] = '\0';
    int file = dos_io::Create("TAIL.TXT");
    dos_io::Write(file, tail);
    dos_io::Write(file, "\r\n");
    dos_io::Close(file);
    dos_io::Write(1, "CHILD RAN\r\n");
    return 7;
}
