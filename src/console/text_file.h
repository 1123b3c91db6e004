// Text files with the program's line rules: a line ends at CR (an LF right
// after it belongs to the line end; on POSIX a lone LF ends a line too), a
// line is taken up to its first 255 characters and the rest skipped, and a
// 1Ah byte ends the file. Text is written with CR LF. Every failure is a
// run-time error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/text.h"

namespace tolma {

// Reads a text file line by line, streaming: memory does not grow with the
// file.
class TextReader {
public:
    explicit TextReader(const std::string& name);
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // True at the end of the file or at a 1Ah byte.
    bool AtEof();
    // The next line, cut to `limit` characters; the empty text past the end.
    Str255 ReadLine(std::size_t limit = 255);
    void Close();

private:
    int Peek();
    void Advance() { ++position_; }
    void Fill();

    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    std::size_t position_ = 0, filled_ = 0;
    bool endOfData_ = false;
    bool loneLfEnds_;
};

// A file being written, every write checked.
class OutputFile {
public:
    // Creates (or truncates) the file. `ownerOnly` gives it mode 0600.
    explicit OutputFile(const std::string& name, bool ownerOnly = false);
    // Adopts an open file (the temporary of a replace).
    OutputFile(std::FILE* file, std::string name);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes);
    void WriteLine(std::string_view text) {
        Write(text);
        Write("\r\n");
    }
    // Flushes to the disk and closes; a failure is a write error.
    void Close(bool sync = false);
    std::FILE* handle() { return file_; }

private:
    std::FILE* file_ = nullptr;
    std::string name_;
};

// True when nobody may write the file: a read-only file, for root too, as
// the DOS read-only attribute is.
bool MarkedReadOnly(const std::string& name);

// A file that is there must be one that may be written: one that cannot be
// opened for writing, or that no one may write (the read-only mark, which
// holds for the superuser too), is a run-time error. A missing name passes.
void RequireWritable(const std::string& name);

// Where appending starts: the first 1Ah within the last 128 bytes, or the end.
std::uint64_t AppendPosition(const std::string& name);

// Builds a new version of `target` in a private file beside it and puts it in
// the target's place in one step: at every moment the target holds either its
// old or its new content. `write` produces the new content; on any failure
// the temporary is removed and the target is left as it was. `sync` puts the
// new content on the disk before the replace; a new file whose loss costs
// nothing (no old content to keep) may skip it.
void RewriteFile(const std::string& target, const std::function<void(OutputFile&)>& write,
                 bool sync = true);

// Appends text to a file (the 1Ah rule applies) by rewriting it whole, so a
// failure leaves the old content complete. For the message file.
void AppendToFileSafely(const std::string& target, std::string_view bytes);

// Appends text in place (the 1Ah rule applies); a failure truncates the file
// back to what it was. For tagline files, which may be large.
void AppendToFileInPlace(const std::string& target, std::string_view bytes);
// The same with the bytes that `write` produces: the old content is never
// rewritten, so no copy and no sync of it are needed (a UU block into a big
// message).
void AppendToFileInPlace(const std::string& target,
                         const std::function<void(OutputFile&)>& write);

// Copies the bytes of `source` into `out` in blocks; read errors are
// run-time errors. Stops after `limit` bytes.
void CopyBytes(const std::string& source, OutputFile& out,
               std::uint64_t limit = UINT64_MAX);

}  // namespace tolma
