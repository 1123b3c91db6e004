// The 8x16 character set of the machine's own video BIOS, written to
// FONT.BIN (256 characters of 16 bytes, one byte a scan line, the leftmost
// dot in the top bit), so the smoke test draws its expected screen in the
// very font the screen shows.
#include "support/dos_io.h"

namespace {

constexpr unsigned kFontBytes = 256 * 16;

struct FarAddress {
    unsigned short segment;
    unsigned short offset;
};

// int 10h AX=1130h BH=06h answers the 8x16 font's address in ES:BP; BP is
// the frame pointer here, so it is kept around the call.
FarAddress FontAddress() {
    unsigned short segment;
    unsigned short offset;
    asm volatile(
        "push %%bp\n\t"
        "push %%es\n\t"
        "int $0x10\n\t"
        "mov %%bp, %%si\n\t"
        "mov %%es, %%di\n\t"
        "pop %%es\n\t"
        "pop %%bp"
        : "=S"(offset), "=D"(segment)
        : "a"(0x1130), "b"(0x0600)
        : "cx", "dx", "cc", "memory");
    return {segment, offset};
}

unsigned char FontByte(FarAddress font, unsigned index) {
    asm volatile("movw %0, %%gs" : : "r"(font.segment));
    const auto offset = static_cast<unsigned short>(font.offset + index);
    return *reinterpret_cast<const volatile unsigned char __seg_gs*>(offset);
}

// int 21h AH=40h: the bytes as they are (dos_io writes texts up to a NUL).
bool WriteBytes(int handle, const unsigned char* bytes, unsigned count) {
    unsigned written;
    bool failed;
    asm volatile("int $0x21"
                 : "=a"(written), "=@ccc"(failed)
                 : "a"(0x4000), "b"(handle), "c"(count), "d"(bytes)
                 : "memory");
    return !failed && (written & 0xFFFF) == count;
}

}  // namespace

extern "C" int main() {
    static unsigned char font[kFontBytes];
    const FarAddress address = FontAddress();
    for (unsigned i = 0; i < kFontBytes; ++i) font[i] = FontByte(address, i);
    const int file = dos_io::Create("FONT.BIN");
    if (file < 0) return 1;
    const bool written = WriteBytes(file, font, kFontBytes);
    dos_io::Close(file);
    return written ? 0 : 1;
}
