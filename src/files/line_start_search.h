// The search for a line that begins with a given text, over a file's bytes
// handed over block by block as they are read: a memory search for the
// text's first character, then a look at what stands before it. The reading
// rules of text files hold: a line begins after a CR, after a CR LF and, on
// POSIX, after a lone LF; the first 1Ah ends the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/io_block.h"

namespace tolma {

class LineStartSearch {
  public:
    // The most bytes one block may bring: small enough to stay in the
    // processor's cache between its read and the search, and the size of
    // an output file's buffer, so a copy through it writes whole blocks.
    static constexpr std::size_t kBlock = kIoBlockBytes;

    LineStartSearch(std::string_view text, bool loneLfEnds);

    // Where the next block is to be read (room for kBlock bytes).
    char* Next() { return bytes_.get() + have_; }
    // Takes the `got` bytes read at Next() and answers whether a line that
    // begins with the text has been seen so far (the empty text: at once).
    bool Take(std::size_t got);
    // True once the first 1Ah was taken: nothing after it counts.
    bool Ended() const { return ended_; }

  private:
    bool AtLineStart(std::size_t p) const;

    std::string text_;
    bool loneLfEnds_;
    std::unique_ptr<char[]> bytes_;
    std::uint64_t base_ = 0;  // the file offset of bytes_[0]
    std::size_t have_ = 0, from_ = 0;
    bool found_, ended_ = false;
};

}  // namespace tolma
