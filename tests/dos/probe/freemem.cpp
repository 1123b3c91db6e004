// The memory probe: run as a child, it writes to FREEMEM.TXT the largest
// block DOS could still give it (int 21h AH=48h with BX=FFFFh fails and
// reports that size in BX), in bytes, and exits with 42 so the parent can
// tell it ran.
#include "support/dos_io.h"

extern "C" int main() {
    unsigned largest = 0xFFFF;
    int function = 0x4800;
    asm volatile("int $0x21" : "+a"(function), "+b"(largest) : : "cc", "memory");
    int file = dos_io::Create("FREEMEM.TXT");
    dos_io::WriteNumber(file, static_cast<long long>(largest & 0xFFFF) * 16);
    dos_io::Write(file, "\r\n");
    dos_io::Close(file);
    return 42;
}
