#include "uucode/block_io.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/run_time_error.h"
#include "platform/host.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolma {

namespace {

// Whether a word holds a byte below 1Bh (CR, LF and 1Ah among them). The
// lowest byte it flags is always a true one; bytes above it may be flagged
// falsely, so the bytes are looked at one by one from the word's start.
bool MayHoldControlByte(std::uint64_t word) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    return ((word - kOnes * 0x1B) & ~word & kHighs) != 0;
}

}  // namespace

// The block is not cleared: only what a read put there is ever looked at.
LineSource::LineSource(const std::string& name, std::size_t blockSize)
    : file_(File::Open(name)),
      block_(new char[blockSize]),
      blockSize_(blockSize),
      loneLfEnds_(platform::LoneLfEndsLine()) {}

bool LineSource::Fill() {
    if (position_ < filled_) return true;
    if (endOfData_) return false;
    position_ = 0;
    filled_ = file_.Read(block_.get(), blockSize_);
    if (filled_ == 0) endOfData_ = true;
    return filled_ > 0;
}

// Where the line that starts at `start` stops within [start, end): at its
// CR, at a lone LF where that ends a line, or at a 1Ah; `end` when the block
// ends first.
const char* LineSource::LineStop(const char* start, const char* end) const {
    // One pass over the line, sixteen or eight bytes at a time: the lines of
    // a UU block hold no byte below 1Bh but their CR, so each line is looked
    // at once.
    const char* at = start;
    for (;;) {
#if defined(__SSE2__)
        while (end - at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            const __m128i low = _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1A)), bytes);
            const int mask = _mm_movemask_epi8(low);
            if (mask == 0) {
                at += 16;
                continue;
            }
            // The first byte below 1Bh: the stop, or a control byte of a text
            // line that the search goes past.
            at += __builtin_ctz(static_cast<unsigned>(mask));
            const char c = *at;
            if (c == '\r' || c == kEndOfFile || (c == '\n' && loneLfEnds_)) return at;
            ++at;
        }
#endif
        for (; end - at >= 8; at += 8) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            if (MayHoldControlByte(word)) break;
        }
        for (const char* stop = end - at >= 8 ? at + 8 : end; at < stop; ++at) {
            const char c = *at;
            if (c == '\r' || c == kEndOfFile || (c == '\n' && loneLfEnds_)) return at;
        }
        if (at == end) return end;
    }
}

std::string_view LineSource::ReadAnyLine() {
    std::size_t length = 0;
    bool inBlock = true;  // the whole line lies in the block: no copy needed
    const char* first = nullptr;
    while (Fill()) {
        const char* start = block_.get() + position_;
        const char* end = block_.get() + filled_;
        const char* at = LineStop(start, end);
        std::size_t found = static_cast<std::size_t>(at - start);
        position_ = static_cast<std::size_t>(at - block_.get());
        if (at == end) {
            // The line goes on in the next block: keep what fits.
            std::size_t take = std::min(found, sizeof line_ - length);
            std::memcpy(line_ + length, start, take);
            length += take;
            inBlock = false;
            continue;
        }
        if (inBlock && at + 1 < end) {
            first = start;
            length = std::min(found, sizeof line_);
        } else {
            // Looking past a CR at the block's end refills the block: copy first.
            std::size_t take = std::min(found, sizeof line_ - length);
            std::memcpy(line_ + length, start, take);
            length += take;
        }
        // The 1Ah stays where it is: it ends the file for every later read.
        if (*at != kEndOfFile) {
            ++position_;
            if (*at == '\r' && Fill() && block_[position_] == '\n') ++position_;
        }
        return {first ? first : line_, length};
    }
    return {line_, length};
}

void BlockWriter::Write(std::string_view bytes) {
    if (used_ + bytes.size() > block_.size()) Flush();
    if (bytes.size() > block_.size()) return out_.Write(bytes);
    std::memcpy(block_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

void BlockWriter::Flush() {
    out_.Write(std::string_view(block_.data(), used_));
    used_ = 0;
}

}  // namespace tolma
