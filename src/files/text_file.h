// Text files with the program's line rules: a line ends at CR (an LF right
// after it belongs to the line end; on POSIX a lone LF ends a line too), a
// line is taken up to its first 255 characters and the rest skipped, and a
// 1Ah byte ends the file. Text is written with CR LF unless the caller names
// another line end. Every failure is a run-time error. All of it is built on
// the one file type (console/file.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/host_text.h"
#include "base/io_block.h"
#include "base/text.h"
#include "files/file.h"

namespace tolma {

// Reads a text file line by line, streaming: memory does not grow with the
// file.
class TextReader {
  public:
    // `host` is the character set of the file's text: on a UTF-8 host the
    // line cut never splits a character.
    explicit TextReader(const std::string& name, HostText host = HostText::Bytes);
    explicit TextReader(File file, HostText host = HostText::Bytes);
    // Text that must come back whole (what PGP decrypted): `endsAtEofByte`
    // false reads a 1Ah as any other byte, so only the file's end ends it.
    TextReader(File file, HostText host, bool endsAtEofByte);
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // True at the end of the file or at a 1Ah byte.
    bool AtEof();
    // The next line, cut to `limit` characters; the empty text past the end.
    Str255 ReadLine(std::size_t limit = 255);
    // The next line whole, however long; empty past the end.
    std::string ReadWholeLine();
    // Where in the file the next line begins (the bytes read so far, from
    // where the file stood when the reader took it).
    std::uint64_t Offset() const { return base_ + position_; }
    void Close() { file_ = File(); }

  private:
    int Peek();
    void Fill();

    File file_;
    // Not cleared: only the bytes a read filled are looked at.
    std::unique_ptr<char[]> buffer_;
    std::size_t position_ = 0, filled_ = 0;
    std::uint64_t base_ = 0;  // file bytes before the buffer's first
    bool endOfData_ = false;
    bool endsAtEofByte_ = true;
    bool loneLfEnds_;
    HostText host_;
};

// A file being written through a buffer, every write checked.
class OutputFile {
  public:
    // Creates the file anew (whatever held the name is removed, never
    // followed). `ownerOnly` gives it mode 0600.
    explicit OutputFile(const std::string& name, bool ownerOnly = false);
    // Adopts an open file (the scratch file of a replace).
    explicit OutputFile(File file);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    void Write(std::string_view bytes);
    void WriteLine(std::string_view text) {
        Write(text);
        Write(lineEnd_);
    }
    // The line end WriteLine writes (CR LF unless set).
    void SetLineEnd(std::string_view lineEnd) { lineEnd_ = lineEnd; }
    // Room for up to `size` bytes (kRoomMost at most) to be made in place
    // in the buffer; Commit then takes the `used` of them that were. For
    // the UU work, which writes each line where it will be sent from. The
    // buffer is sent a whole 64 KB block of the file at a time: the system
    // keeps such a file in large pages, which it fills and sends to the
    // disk far faster than the small pages that shifted writes leave.
    static constexpr std::size_t kRoomMost = 256;
    char* Room(std::size_t size) {
        while (used_ + size > kBufferSize + kRoomMost) SendBlock();
        return buffer_.get() + used_;
    }
    void Commit(std::size_t used) {
        used_ += used;
        written_ += used;
    }
    // Where in the file the bytes now buffered will land (0 for a file
    // made anew): the blocks Room sends end on its 64 KB boundaries.
    void Starts(std::uint64_t position) {
        phase_ = static_cast<std::size_t>(position % kBufferSize);
    }
    // Passes the buffered bytes to the file.
    void Flush();
    // Flushes (to the disk with `sync`) and closes; a failure is a write error.
    void Close(bool sync = false);
    // While on, a write the file refuses is kept (WriteFailed) instead of
    // ending the run, and what follows it is not sent: for a caller that
    // reports a full disk itself and carries on (a UU block into the
    // message). RewriteFile and AppendToFileInPlace then leave the target
    // as it was and answer false.
    void AnswerWriteFailures(bool on) { answerFailures_ = on; }
    bool WriteFailed() const { return writeFailed_; }
    const std::string& name() const { return file_.name(); }
    File& file() { return file_; }
    // Bytes handed to Write so far.
    std::uint64_t Written() const { return written_; }

  private:
    static constexpr std::size_t kBufferSize = kIoBlockBytes;

    void Send(const char* bytes, std::size_t size);
    void SendBlock();

    File file_;
    // Where the next byte sent lands within a 64 KB block of the file.
    std::size_t phase_ = 0;
    // Not cleared: a short file touches only the memory it writes.
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
    std::uint64_t written_ = 0;
    std::string lineEnd_ = "\r\n";
    bool answerFailures_ = false;
    bool writeFailed_ = false;
};

// True when nobody may write the open file: a read-only file, for root too,
// as the DOS read-only attribute is.
bool MarkedReadOnly(const File& file);

// A file that is there must be one that may be written: one that cannot be
// opened for writing, or that no one may write (the read-only mark, which
// holds for the superuser too), is a run-time error. A missing name passes.
void RequireWritable(const std::string& name);

// Builds a new version of `target` in a private file beside it and puts it in
// the target's place in one step: at every moment the target holds either its
// old or its new content. `write` produces the new content; on any failure
// the scratch file is removed and the target is left as it was. A target
// that is a symbolic link is replaced at the path it points to (the link
// stays); one with other hard links is rewritten in place from the complete
// copy, so every name sees the new text. The new version keeps the target's
// owner, group and permissions, less setuid, setgid and sticky (and less
// the group's bits where the owner or group cannot be given). `sync` puts the new content
// on the disk before the replace; a new file whose loss costs nothing (no
// old content to keep) may skip it.
// `ReplaceTheName` is for a file the user names from outside input (a UU
// block's target): the name's own entry is replaced, whatever it is, so a
// link there is never followed and no other name's file is written in place.
// Answers true, or false when `write` left an answered write failure
// (OutputFile::AnswerWriteFailures).
enum class LinkRule { KeepLinks, ReplaceTheName };
bool RewriteFile(const std::string& target, const std::function<void(OutputFile&)>& write,
                 bool sync = true, LinkRule links = LinkRule::KeepLinks);

// Writes the complete file `source` over the file `target` in place, once
// `source` is on the disk: the target's file keeps every name it has, its
// owner and its permissions (less setuid, setgid and sticky), and every name
// shows the new text. Answers false, having changed nothing, when the target
// may not be written (marked read-only, or it does not open for writing),
// and false when the write itself fails (the target may then hold part of
// the new text, for the caller to replace).
bool WriteOverInPlace(const std::string& source, const std::string& target);

// Gives the file `name` the owner, group and permissions of `facts`, less
// setuid, setgid and sticky. Where the owner or group cannot be given, the
// group's bits go: they would let in another group.
void GiveOwnerAndMode(const std::string& name, const platform::HandleFacts& facts);

// Rewrites `target` as its bytes up to the append position (the 1Ah rule)
// followed by what `write` adds.
// Answers false as RewriteFile does.
bool AppendByRewrite(const std::string& target, const std::function<void(OutputFile&)>& write);

// Appends text to a file (the 1Ah rule applies) by rewriting it whole, so a
// failure leaves the old content complete. For the message file.
void AppendToFileSafely(const std::string& target, std::string_view bytes);

// Appends text in place (the 1Ah rule applies); a failure truncates the file
// back to what it was. For tagline files, which may be large.
void AppendToFileInPlace(const std::string& target, std::string_view bytes);
// The same with the bytes that `write` produces: the old content is never
// rewritten, so no copy and no sync of it are needed (a UU block into a big
// message). Answers false, the file as it was, after an answered write
// failure (OutputFile::AnswerWriteFailures).
bool AppendToFileInPlace(const std::string& target, const std::function<void(OutputFile&)>& write);

// Copies the bytes of `source` into `out`; read errors are run-time errors.
// Stops after `limit` bytes.
void CopyBytes(const std::string& source, OutputFile& out, std::uint64_t limit = UINT64_MAX);

// Whether a line of the file begins with `text`, by the reading rules above
// (the file ends at its first 1Ah), at the speed of a memory search.
bool HasLineStartingWith(const std::string& name, std::string_view text);

}  // namespace tolma
