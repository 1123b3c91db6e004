/*
 * Finds the byte range of a message's first armour block by noting offsets line by line, and
 * copies ranges unchanged, so a caller can replace the block alone.
 */
#include "pgp/armour_block.h"

#include "files/file.h"
#include "pgp/quote_rules.h"

namespace tolma {

ArmourBlock FindArmourBlock(const std::string& name) {
    ArmourBlock block;
    // Every byte counts here, a 1Ah as any other: the offsets are copied by.
    TextReader in(File::Open(name), HostText::Bytes, /*endsAtEofByte=*/false);
    while (!in.AtEof()) {
        const std::uint64_t start = in.Offset();
        const std::string line = in.ReadWholeLine();
        if (!block.begun) {
            if (OpensArmourBlock(line)) {
                block.begun = true;
                block.begin = start;
            }
        } else if (ClosesArmourBlock(line)) {
            block.ended = true;
            block.end = in.Offset();
            break;
        }
    }
    return block;
}

void CopyByteRange(const std::string& name, std::uint64_t from, std::uint64_t to, OutputFile& out) {
    // Past this test the unsigned to - from cannot wrap.
    if (to <= from) return;
    // Text still buffered in `out` must go first, as CopyBytes writes to the file beneath it.
    out.Flush();
    File in = File::Open(name);
    in.Seek(from);
    CopyBytes(in, out.file(), to - from);
}

}  // namespace tolma
