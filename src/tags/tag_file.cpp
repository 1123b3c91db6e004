#include "tags/tag_file.h"

namespace tolma {

namespace {

// One tagline and its line break fit in one read; a pick reads little
// beyond the line it takes.
constexpr std::size_t kChunk = 256;

}  // namespace

TagFile::TagFile(const std::string& name)
    : file_(File::Open(name, platform::Access::ReadWrite)), size_(file_.Size()) {}

std::size_t TagFile::ReadAt(std::uint64_t position, char* buffer, std::size_t count) {
    // Reads go straight to the system: a pick reads only around its line.
    file_.Seek(position);
    std::size_t got = 0;
    while (got < count) {
        std::size_t n = file_.Read(buffer + got, count - got);
        if (n == 0) break;
        got += n;
    }
    bytesRead_ += got;
    return got;
}

std::uint64_t TagLineStart(TagFile& file, std::uint64_t position, bool loneLfBreaks) {
    char chunk[kChunk];
    int after = -1;  // the byte after the one looked at; none at first
    std::uint64_t high = position;
    while (high > 0) {
        std::uint64_t low = high > kChunk ? high - kChunk : 0;
        std::size_t got = file.ReadAt(low, chunk, static_cast<std::size_t>(high - low));
        // A file cut short since it was opened leaves a gap no pair spans.
        if (got < high - low) after = -1;
        for (std::size_t i = got; i-- > 0;) {
            int byte = static_cast<unsigned char>(chunk[i]);
            std::uint64_t at = low + i;
            if (loneLfBreaks && byte == '\n') return at + 1;
            if (!loneLfBreaks && byte == '\r' && after == '\n') return at + 2;
            after = byte;
        }
        high = low;
    }
    return 0;
}

Str255 ReadTagLine(TagFile& file, std::uint64_t start, bool loneLfBreaks, HostText host) {
    // On a UTF-8 host three bytes past the 255 show whether a character
    // crosses the cut, which then falls in front of it.
    const std::size_t keep = Str255::kCapacity + (host == HostText::Utf8 ? 3 : 0);
    std::string text;
    char chunk[kChunk];
    int before = -1;
    std::uint64_t position = start;
    // Once the text is full nothing further can change it, so the rest of a
    // long line is not read.
    bool ended = false;
    while (!ended && text.size() < keep) {
        std::size_t got = file.ReadAt(position, chunk, kChunk);
        if (got == 0) break;
        for (std::size_t i = 0; i < got && !ended; ++i) {
            int byte = static_cast<unsigned char>(chunk[i]);
            if (byte == '\n' && (loneLfBreaks || before == '\r'))
                ended = true;
            else if (byte != '\r' && byte != '\n' && text.size() < keep)
                text += static_cast<char>(byte);
            before = byte;
        }
        position += got;
    }
    return Str255(std::string_view(text).substr(0, CharacterCut(text, Str255::kCapacity)));
}

}  // namespace tolma
