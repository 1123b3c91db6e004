/*
 * Reads and writes text files by the program's line and 1Ah rules, turning failures into run-time
 * errors. TextReader hands out lines from a block buffer, and OutputFile checks writes and reports
 * late errors on Close. Changes to existing files take one of two routes: RewriteFile builds a
 * temporary and swaps it in, while AppendToFileInPlace writes into the file itself and restores
 * the overwritten tail on failure. Both append routes start at AppendPosition, so new text
 * replaces an end mark found there.
 */
#include "console/text_file.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "console/platform.h"
#include "console/run_time_error.h"

namespace tolma {

namespace {

constexpr std::size_t kBlock = 16384;
constexpr char kEndOfFile = 0x1A;

std::FILE* OpenForReading(const std::string& name) {
    // Cleared so that a leftover value from an earlier call is not reported if fopen fails without
    // setting errno.
    errno = 0;
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) ThrowIoError(errno ? errno : ENOENT, IoDirection::Read);
    return file;
}

}  // namespace

TextReader::TextReader(const std::string& name)
    : file_(OpenForReading(name)), buffer_(kBlock), loneLfEnds_(platform::LoneLfEndsLine()) {}

TextReader::~TextReader() { Close(); }

// May be called more than once, as the destructor calls it too. Bytes already buffered can still
// be read; after them the reader reports the end.
void TextReader::Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void TextReader::Fill() {
    // Refills only once the block is used up, and never again after the end was seen.
    if (endOfData_ || position_ < filled_) return;
    position_ = 0;
    filled_ = file_ ? std::fread(buffer_.data(), 1, buffer_.size(), file_) : 0;
    if (filled_ == 0) {
        // fread returns 0 both at the end and on an error; ferror tells them apart.
        if (file_ && std::ferror(file_)) ThrowIoError(errno ? errno : EIO, IoDirection::Read);
        endOfData_ = true;
    }
}

int TextReader::Peek() {
    Fill();
    if (endOfData_) return -1;
    // The cast keeps byte 0xFF at 255; as a signed char it would be -1 and look like the end of
    // the data.
    return static_cast<unsigned char>(buffer_[position_]);
}

bool TextReader::AtEof() {
    int c = Peek();
    return c < 0 || c == kEndOfFile;
}

Str255 TextReader::ReadLine(std::size_t limit) {
    if (limit > 255) limit = 255;
    Str255 line;
    for (;;) {
        int c = Peek();
        // The 1Ah is not consumed, so later calls stop at it again. A last line without a line end
        // is returned as it is.
        if (c < 0 || c == kEndOfFile) return line;
        Advance();
        if (c == '\r') {
            // Peek refills the buffer if needed, so a CR LF split between two blocks still counts
            // as one line end.
            if (Peek() == '\n') Advance();
            return line;
        }
        if (c == '\n' && loneLfEnds_) return line;
        // Characters over the limit are still consumed, so the next call starts at the next line
        // and not in the rest of this one.
        if (line.size() < limit) line.Append(static_cast<char>(c));
    }
}

OutputFile::OutputFile(const std::string& name, bool ownerOnly) : name_(name) {
    errno = 0;
    file_ = platform::CreateForWriting(name, ownerOnly);
    if (!file_) ThrowIoError(errno ? errno : EACCES, IoDirection::Write);
}

OutputFile::OutputFile(std::FILE* file, std::string name) : file_(file), name_(std::move(name)) {}

// Closes without reporting errors; a caller that needs to know the data went out must call Close
// first.
OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);
}

void OutputFile::Write(std::string_view bytes) {
    if (bytes.empty()) return;
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        ThrowIoError(errno ? errno : ENOSPC, IoDirection::Write);
}

void OutputFile::Close(bool sync) {
    if (!file_) return;
    std::FILE* file = file_;
    // Cleared before anything can throw, so the destructor does not close the same handle twice.
    file_ = nullptr;
    errno = 0;
    bool flushed = std::fflush(file) == 0;
    int error = errno;
    // Syncing is skipped after a failed flush, and the error of the first step that failed is the
    // one reported. The file is closed in any case.
    bool synced = !sync || !flushed || platform::SyncFile(file);
    if (flushed && !synced) error = errno;
    bool closed = std::fclose(file) == 0;
    if (flushed && synced && !closed) error = errno;
    if (!flushed || !synced || !closed) ThrowIoError(error ? error : EIO, IoDirection::Write);
}

bool MarkedReadOnly(const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::perms perms = fs::status(name, error).permissions();
    if (error) return false;
    const fs::perms anyWrite =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // One write bit for anyone is enough to be unmarked: mode 0444 is marked, 0464 is not.
    return (perms & anyWrite) == fs::perms::none;
}

void RequireWritable(const std::string& name) {
    errno = 0;
    // This mode neither creates nor truncates, so the probe leaves the file's content alone.
    std::FILE* file = std::fopen(name.c_str(), "r+b");
    if (!file) {
        if (errno == ENOENT) return;
        ThrowIoError(errno ? errno : EACCES, IoDirection::Write);
    }
    std::fclose(file);
    if (MarkedReadOnly(name)) ThrowIoError(EACCES, IoDirection::Write);
}

std::uint64_t AppendPosition(const std::string& name) {
    std::FILE* file = OpenForReading(name);
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    // For a file of 1000 bytes the search starts at 872; a first 1Ah at tail[100] makes the append
    // start at 972.
    long start = size > 128 ? size - 128 : 0;
    std::fseek(file, start, SEEK_SET);
    char tail[128];
    std::size_t got = std::fread(tail, 1, sizeof tail, file);
    std::fclose(file);
    for (std::size_t i = 0; i < got; ++i)
        if (tail[i] == kEndOfFile) return static_cast<std::uint64_t>(start) + i;
    return static_cast<std::uint64_t>(size < 0 ? 0 : size);
}

void CopyBytes(const std::string& source, OutputFile& out, std::uint64_t limit) {
    std::FILE* in = OpenForReading(source);
    std::vector<char> block(kBlock);
    try {
        while (limit > 0) {
            std::size_t want = limit < block.size() ? static_cast<std::size_t>(limit) : block.size();
            std::size_t got = std::fread(block.data(), 1, want, in);
            if (got == 0) {
                if (std::ferror(in)) ThrowIoError(errno ? errno : EIO, IoDirection::Read);
                // A source shorter than the limit simply ends the copy; that is no error.
                break;
            }
            out.Write(std::string_view(block.data(), got));
            limit -= got;
        }
    } catch (...) {
        std::fclose(in);
        throw;
    }
    std::fclose(in);
}

void RewriteFile(const std::string& target, const std::function<void(OutputFile&)>& write,
                 bool sync) {
    // The replace itself would go through on a read-only file; writing it
    // in place would not.
    RequireWritable(target);
    std::string tempName;
    errno = 0;
    std::FILE* temp = platform::CreateTempBeside(target, tempName);
    if (!temp) ThrowIoError(errno ? errno : EACCES, IoDirection::Write);
    try {
        OutputFile out(temp, tempName);
        // If this throws, unwinding closes `out` before the handler below deletes the temporary.
        write(out);
        out.Close(sync);
        // Reached only after Close succeeded, so an incomplete file does not take the target's
        // place.
        platform::ReplaceFile(tempName, target);
    } catch (...) {
        platform::DeleteFile(tempName);
        throw;
    }
}

void AppendToFileSafely(const std::string& target, std::string_view bytes) {
    std::uint64_t keep = AppendPosition(target);
    RewriteFile(target, [&](OutputFile& out) {
        // The target can be read here because the new content goes to the temporary. Stopping at
        // `keep` leaves out the old 1Ah and what follows it.
        CopyBytes(target, out, keep);
        out.Write(bytes);
    });
}

namespace {

// Puts back what an append in place overwrote from `at`, and cuts what it added.
void PutBack(const std::string& target, std::uint64_t at, const char* saved, std::size_t size) {
    std::FILE* file = std::fopen(target.c_str(), "r+b");
    // Gives up quietly: the caller is already passing on the error that led here.
    if (!file) return;
    std::fseek(file, static_cast<long>(at), SEEK_SET);
    std::fwrite(saved, 1, size, file);
    std::fflush(file);
    // The saved bytes reach to the old end, so at + size is the old length: 972 + 28 cuts the file
    // back to 1000.
    platform::TruncateFile(file, at + size);
    std::fclose(file);
}

}  // namespace

void AppendToFileInPlace(const std::string& target, std::string_view bytes) {
    AppendToFileInPlace(target, [&](OutputFile& out) { out.Write(bytes); });
}

void AppendToFileInPlace(const std::string& target,
                         const std::function<void(OutputFile&)>& write) {
    // Opens the file for reading, so a missing target fails here, although RequireWritable would
    // let it pass.
    std::uint64_t at = AppendPosition(target);
    RequireWritable(target);
    errno = 0;
    std::FILE* file = std::fopen(target.c_str(), "r+b");
    if (!file) ThrowIoError(errno ? errno : EACCES, IoDirection::Write);
    // What lies after the 1Ah (at most 127 bytes) is kept to put back on failure.
    std::fseek(file, static_cast<long>(at), SEEK_SET);
    char saved[128];
    std::size_t savedSize = std::fread(saved, 1, sizeof saved, file);
    // C requires a seek between reading and writing on the same stream, and the read has moved the
    // position past `at`.
    std::fseek(file, static_cast<long>(at), SEEK_SET);
    try {
        // Closed before the handler runs, so nothing buffered reaches the
        // file after it is put back.
        OutputFile out(file, target);
        write(out);
        errno = 0;
        // Flushed before the length is compared and cut, so that buffered bytes cannot arrive
        // after the truncation. With at 972 and 28 saved bytes, writing 10 ends at 982 and the
        // file is cut there; writing 50 ends at 1022 and needs no cut.
        if (std::fflush(file) != 0) ThrowIoError(errno ? errno : ENOSPC, IoDirection::Write);
        long end = std::ftell(file);
        // Appending at a 1Ah truncates the file there, as the old bytes meant nothing.
        if (end >= 0 && static_cast<std::uint64_t>(end) < at + savedSize &&
            !platform::TruncateFile(file, static_cast<std::uint64_t>(end)))
            ThrowIoError(errno ? errno : EIO, IoDirection::Write);
        out.Close();
    } catch (...) {
        PutBack(target, at, saved, savedSize);
        throw;
    }
}

}  // namespace tolma
