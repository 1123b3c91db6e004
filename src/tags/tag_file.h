// A tagline file opened as a file of single bytes and read by position: a
// pick reads only the bytes around the one line it takes, so the file's size
// does not matter.
#pragma once

#include <cstdint>
#include <string>

#include "base/host_text.h"
#include "base/text.h"
#include "files/file.h"

namespace tolma {

class TagFile {
  public:
    // Opens for reading and writing, as record files are opened; a file that
    // cannot be opened so (missing, read-only) is a run-time error.
    explicit TagFile(const std::string& name);
    TagFile(const TagFile&) = delete;
    TagFile& operator=(const TagFile&) = delete;

    std::uint64_t Size() const { return size_; }
    // Reads up to `count` bytes at `position`; answers how many it got.
    std::size_t ReadAt(std::uint64_t position, char* buffer, std::size_t count);
    // Bytes read since the file was opened.
    std::uint64_t BytesRead() const { return bytesRead_; }
    void Close() { file_ = File(); }

  private:
    File file_;
    std::uint64_t size_ = 0;
    std::uint64_t bytesRead_ = 0;
};

// Where the line holding the byte just before `position` starts: after the
// nearest line break that ends before `position`, or 0. A line break is CR LF;
// with `loneLfBreaks` any LF ends a line (CR LF included).
std::uint64_t TagLineStart(TagFile& file, std::uint64_t position, bool loneLfBreaks);

// The tagline that starts at `start`: its bytes up to the line break, CR and
// LF dropped, cut at 255 characters.
Str255 ReadTagLine(TagFile& file, std::uint64_t start, bool loneLfBreaks,
                   HostText host = HostText::Bytes);

}  // namespace tolma
