// Where the first armour block of a message lies, so that decryption
// touches that block only: the lines before it and after it (an
// attribution line, the writer's own text, a PS, a list footer, a tagline
// after a clear-signed block) stay where they were, byte for byte.
#pragma once

#include <cstdint>
#include <string>

#include "files/text_file.h"

namespace tolma {

struct ArmourBlock {
    bool begun = false;  // a line opens a block
    bool ended = false;  // ... and a later line closes it
    // Byte offsets: the opening line's start, and the first byte after the
    // closing line's line end.
    std::uint64_t begin = 0, end = 0;
};

// The first block in the file: from the first line that opens one to the
// first line after it that closes one (the quote rules' tests).
ArmourBlock FindArmourBlock(const std::string& name);

// Copies the bytes from `from` up to `to` of the file `name` into `out`,
// as they are.
void CopyByteRange(const std::string& name, std::uint64_t from, std::uint64_t to, OutputFile& out);

}  // namespace tolma
