// The test's own view of the machine: video memory, the BIOS keyboard
// buffer and interrupt vectors, reached without the layer.
#include "layer/cases.h"
#include "platform/host.h"

namespace layer_test {

namespace {

using VideoCell = volatile std::uint16_t __seg_gs*;

// Loads GS with the text screen's segment and returns an offset into it, two bytes a cell. Column
// 80, row 25 gives (24 * 80 + 79) * 2 = 3998, the last cell. The pointer is good only while GS
// keeps that value, so callers use it at once.
VideoCell CellAt(int column, int row) {
    asm volatile("movw %0, %%gs" : : "r"(static_cast<std::uint16_t>(0xB800)));
    return reinterpret_cast<VideoCell>(
        static_cast<std::uintptr_t>(((row - 1) * 80 + column - 1) * 2));
}

}  // namespace

// The low byte is the character and the high byte its colour: 0x0758 is an X in colour 7.
void PokeVideo(int column, int row, std::uint16_t cell) {
    *CellAt(column, row) = cell;
}

std::uint16_t PeekVideo(int column, int row) {
    return *CellAt(column, row);
}

// Int 16h AH=05h puts a key in the buffer as if it had been typed.
void StuffKey(std::uint16_t key) {
    // The key travels in CX, scan code high and character low.
    std::uint16_t ax = 0x0500;
    asm volatile("int $0x16" : "+a"(ax) : "c"(key) : "cc", "memory");
}

// Int 21h AH=35h answers in ES:BX. ES is saved and put back because compiled code relies on it;
// the segment leaves through CX before that.
std::uint32_t InterruptVector(std::uint8_t number) {
    std::uint16_t offset, segment;
    asm volatile(
        "pushw %%es\n\t"
        "int $0x21\n\t"
        "movw %%es, %%cx\n\t"
        "popw %%es"
        : "=b"(offset), "=c"(segment)
        : "a"(static_cast<std::uint16_t>(0x3500 | number))
        : "cc", "memory");
    return static_cast<std::uint32_t>(segment) << 16 | offset;
}

void MakeFile(std::string_view name, std::string_view text) {
    // CreateNew refuses a taken name, so an old file has to go first.
    tolma::platform::DeleteFile(name);
    tolma::platform::FileHandle file = tolma::platform::CreateNew(name, false);
    tolma::platform::WriteHandle(file, text.data(), text.size());
    tolma::platform::CloseFile(file);
}

tolma::Text<64> TextOf(std::string_view name) {
    char bytes[64];
    tolma::platform::FileHandle file =
        tolma::platform::OpenExisting(name, tolma::platform::Access::Read, false);
    if (file == tolma::platform::kNoFile) return "(missing)";
    long long n = tolma::platform::ReadHandle(file, bytes, sizeof bytes);
    tolma::platform::CloseFile(file);
    // A failed read counts as empty text, unlike a file that cannot be opened.
    std::string_view text(bytes, n < 0 ? 0 : static_cast<std::size_t>(n));
    // Without a CR, find gives npos and the whole text stays.
    return text.substr(0, text.find('\r'));
}

long long SizeOf(std::string_view name) {
    tolma::platform::FileHandle file =
        tolma::platform::OpenExisting(name, tolma::platform::Access::Read, false);
    // A caller that subtracts from the size sees this too: less 4, a missing file reports -5.
    if (file == tolma::platform::kNoFile) return -1;
    long long size = tolma::platform::HandleSize(file);
    tolma::platform::CloseFile(file);
    return size;
}

}  // namespace layer_test
