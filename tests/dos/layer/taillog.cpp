// The child the layer test runs: it writes the command tail DOS gave it
// (PSP:80h) to TAIL.TXT between brackets, shows "CHILD RAN" on the screen
// through standard output, and exits with code 7.
#include "support/dos_io.h"

extern "C" int main() {
    static char tail[130];
    unsigned length = static_cast<unsigned char>(dos_io::PspByte(0x80));
    unsigned at = 0;
    tail[at++] = '[';
    for (unsigned i = 0; i < length && i < 127; ++i) tail[at++] = dos_io::PspByte(0x81 + i);
    tail[at++] = ']';
    tail[at] = '\0';
    int file = dos_io::Create("TAIL.TXT");
    dos_io::Write(file, tail);
    dos_io::Write(file, "\r\n");
    dos_io::Close(file);
    dos_io::Write(1, "CHILD RAN\r\n");
    return 7;
}
