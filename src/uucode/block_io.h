// Reading and writing the UU work a block at a time: a block holds millions
// of lines, so each line must cost a few dozen nanoseconds, and memory stays
// one fixed buffer whatever the file's size.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/io_block.h"
#include "files/text_file.h"

namespace tolma {

// The size of each block the UU work reads or writes: large enough that a
// call costs little against the bytes it moves, small enough that the
// blocks of a whole session stay a small part of the program's memory.
inline constexpr std::size_t kUuBlockSize = kIoBlockBytes / 2;

// Text lines by the rules of TextReader: a line ends at CR (an LF right
// after it belongs to the line end; on POSIX a lone LF ends a line too), a
// line is taken up to its first 255 characters and the rest skipped, and a
// 1Ah byte ends the file. A failure is a run-time error.
class LineSource {
  public:
    explicit LineSource(const std::string& name, std::size_t blockSize = kUuBlockSize);
    LineSource(const LineSource&) = delete;
    LineSource& operator=(const LineSource&) = delete;

    // True at the end of the file or at a 1Ah byte.
    bool AtEof() { return (position_ == filled_ && !Fill()) || block_[position_] == kEndOfFile; }
    // The next line; it stays valid until the next call. Empty past the end.
    std::string_view ReadLine() {
        // The usual line, of a UU block above all: short, ended by CR LF,
        // within the block. It is handed out where it lies.
        const char* start = block_.get() + position_;
        const char* end = block_.get() + filled_;
        const char* at = LineStop(start, end);
        const std::size_t length = static_cast<std::size_t>(at - start);
        if (end - at >= 2 && at[0] == '\r' && at[1] == '\n' && length <= sizeof line_) {
            position_ += length + 2;
            return {start, length};
        }
        return ReadAnyLine();
    }

  private:
    static constexpr char kEndOfFile = 0x1A;

    bool Fill();
    std::string_view ReadAnyLine();
    const char* LineStop(const char* start, const char* end) const;

    File file_;
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_;
    std::size_t position_ = 0, filled_ = 0;
    bool endOfData_ = false;
    bool loneLfEnds_;
    char line_[255];
};

// Collects writes into one block and hands it to the file when it is full;
// Flush passes on the rest. Nothing is written on destruction: a failure
// must surface where the caller can tell what failed.
class BlockWriter {
  public:
    explicit BlockWriter(OutputFile& out, std::size_t blockSize = kUuBlockSize)
        : out_(out), block_(blockSize) {}

    void Write(std::string_view bytes);
    void WriteLine(std::string_view text) {
        Write(text);
        Write(lineEnd_);
    }
    // The line end WriteLine writes (CR LF unless set).
    void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }
    std::string_view lineEnd() const { return lineEnd_; }
    // Room for `size` bytes (at most the block's size) to be written in
    // place; Commit then takes the `used` of them that were written.
    char* Room(std::size_t size) {
        if (used_ + size > block_.size()) Flush();
        return block_.data() + used_;
    }
    void Commit(std::size_t used) { used_ += used; }
    void Flush();

  private:
    OutputFile& out_;
    std::vector<char> block_;
    std::size_t used_ = 0;
    std::string_view lineEnd_ = "\r\n";
};

}  // namespace tolma
