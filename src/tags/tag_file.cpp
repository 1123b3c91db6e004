#include "tags/tag_file.h"

#include <cerrno>

#include "console/run_time_error.h"

namespace tolma {

namespace {

// One tagline and its line break fit in one read; a pick reads little
// beyond the line it takes.
constexpr std::size_t kChunk = 256;

int SeekTo(std::FILE* file, std::uint64_t position) {
#ifdef _WIN32
    return _fseeki64(file, static_cast<long long>(position), SEEK_SET);
#else
    return fseeko(file, static_cast<off_t>(position), SEEK_SET);
#endif
}

std::uint64_t EndPosition(std::FILE* file) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return 0;
    long long end = _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return 0;
    long long end = ftello(file);
#endif
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

}  // namespace

TagFile::TagFile(const std::string& name) {
    errno = 0;
    file_ = std::fopen(name.c_str(), "r+b");
    if (!file_) ThrowIoError(errno ? errno : ENOENT, IoDirection::Read);
    // Reads go straight to the system: a stream buffer would read a whole
    // block around every position asked for.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    size_ = EndPosition(file_);
}

TagFile::~TagFile() {
    Close();
}

void TagFile::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

std::size_t TagFile::ReadAt(std::uint64_t position, char* buffer, std::size_t count) {
    errno = 0;
    if (SeekTo(file_, position) != 0) ThrowIoError(errno ? errno : EIO, IoDirection::Read);
    std::size_t got = std::fread(buffer, 1, count, file_);
    if (got < count && std::ferror(file_)) ThrowIoError(errno ? errno : EIO, IoDirection::Read);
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

Str255 ReadTagLine(TagFile& file, std::uint64_t start, bool loneLfBreaks) {
    Str255 text;
    char chunk[kChunk];
    int before = -1;
    std::uint64_t position = start;
    // Once the text is full nothing further can change it, so the rest of a
    // long line is not read.
    while (text.size() < Str255::kCapacity) {
        std::size_t got = file.ReadAt(position, chunk, kChunk);
        if (got == 0) break;
        for (std::size_t i = 0; i < got; ++i) {
            int byte = static_cast<unsigned char>(chunk[i]);
            if (byte == '\n' && (loneLfBreaks || before == '\r')) return text;
            if (byte != '\r' && byte != '\n') text.Append(static_cast<char>(byte));
            before = byte;
        }
        position += got;
    }
    return text;
}

}  // namespace tolma
