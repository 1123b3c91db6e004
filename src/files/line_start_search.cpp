#include "files/line_start_search.h"

#include <cstring>

namespace tolma {

namespace {

constexpr char kEndOfFile = 0x1A;

}  // namespace

// Room for a block after what is kept of the one before: a candidate that
// the block cut, and the two bytes that tell a line start.
LineStartSearch::LineStartSearch(std::string_view text, bool loneLfEnds)
    : text_(text),
      loneLfEnds_(loneLfEnds),
      bytes_(new char[kBlock + text.size() + 2]),
      found_(text.empty()) {}

// Whether the byte at `p` begins a line: it follows a CR, or an LF that
// ends a line.
bool LineStartSearch::AtLineStart(std::size_t p) const {
    if (base_ + p == 0) return true;
    const char before = bytes_[p - 1];
    if (before == '\r') return true;
    if (before != '\n') return false;
    return loneLfEnds_ || (base_ + p >= 2 && bytes_[p - 2] == '\r');
}

bool LineStartSearch::Take(std::size_t got) {
    if (found_ || ended_) return found_;
    char* bytes = bytes_.get();
    // The text ends at its first 1Ah.
    if (const void* mark = std::memchr(bytes + have_, kEndOfFile, got)) {
        got = static_cast<std::size_t>(static_cast<const char*>(mark) - (bytes + have_));
        ended_ = true;
    }
    have_ += got;
    std::size_t p = from_;
    while (p < have_) {
        const void* hit = std::memchr(bytes + p, text_[0], have_ - p);
        if (!hit) {
            p = have_;
            break;
        }
        p = static_cast<std::size_t>(static_cast<const char*>(hit) - bytes);
        if (p + text_.size() > have_) break;  // the rest comes with the next block
        if (std::memcmp(bytes + p, text_.data(), text_.size()) == 0 && AtLineStart(p))
            return found_ = true;
        ++p;
    }
    // Kept for the next block: the two bytes that tell a line start, and a
    // candidate that the block cut.
    const std::size_t keep = p >= 2 ? p - 2 : 0;
    std::memmove(bytes, bytes + keep, have_ - keep);
    base_ += keep;
    have_ -= keep;
    from_ = p - keep;
    return false;
}

}  // namespace tolma
