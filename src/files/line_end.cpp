/*
 * Finds a text's line end from whichever of CR, LF or 1Ah comes first, and gives the bytes to
 * write for it.
 */
#include "files/line_end.h"

#include "base/io_block.h"
#include "files/file.h"

namespace tolma {

namespace {

constexpr char kEndOfFile = 0x1A;
// Read on the stack: the DOS build's blocks are smaller.
constexpr std::size_t kBlock = kIoBlockBytes < 4096 ? kIoBlockBytes : 4096;

}  // namespace

LineEnd FirstLineEnd(std::string_view bytes) {
    for (char c : bytes) {
        if (c == '\n') return LineEnd::Lf;
        // CR decides alone, so a CR LF pair split between two blocks needs no look ahead.
        if (c == '\r') return LineEnd::CrLf;
        if (c == kEndOfFile) return LineEnd::Undecided;
    }
    return LineEnd::Undecided;
}

LineEnd FileFirstLineEnd(const std::string& name) {
    File file = File::TryOpen(name);
    if (!file.IsOpen()) return LineEnd::Undecided;
    char block[kBlock];
    for (;;) {
        std::size_t got = file.Read(block, sizeof block);
        if (got == 0) return LineEnd::Undecided;
        std::string_view bytes(block, got);
        // A block with none of these bytes decides nothing, so reading goes on; "ab", 1Ah, LF
        // gives Undecided.
        if (bytes.find_first_of(std::string_view("\r\n\x1A", 3)) != std::string_view::npos)
            return FirstLineEnd(bytes);
    }
}

std::string_view LineEndBytes(LineEnd lineEnd) {
    return lineEnd == LineEnd::Lf ? "\n" : "\r\n";
}

}  // namespace tolma
