#include "files/text_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/io_block.h"
#include "base/run_time_error.h"
#include "files/file_ops.h"
#include "files/line_start_search.h"
#include "files/unfinished_file.h"
#include "platform/host.h"

namespace tolma {

namespace {

constexpr std::size_t kBlock = kIoBlockBytes;
constexpr char kEndOfFile = 0x1A;

}  // namespace

TextReader::TextReader(const std::string& name, HostText host)
    : TextReader(File::Open(name), host) {}

TextReader::TextReader(File file, HostText host)
    : file_(std::move(file)),
      buffer_(new char[kBlock]),
      loneLfEnds_(platform::LoneLfEndsLine()),
      host_(host) {}

TextReader::TextReader(File file, HostText host, bool endsAtEofByte)
    : TextReader(std::move(file), host) {
    endsAtEofByte_ = endsAtEofByte;
}

void TextReader::Fill() {
    if (endOfData_ || position_ < filled_) return;
    base_ += filled_;
    position_ = 0;
    filled_ = file_.IsOpen() ? file_.Read(buffer_.get(), kBlock) : 0;
    if (filled_ == 0) endOfData_ = true;
}

int TextReader::Peek() {
    Fill();
    if (endOfData_) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

bool TextReader::AtEof() {
    int c = Peek();
    return c < 0 || (c == kEndOfFile && endsAtEofByte_);
}

std::string TextReader::ReadWholeLine() {
    std::string line;
    while (!AtEof()) {
        int c = Peek();
        ++position_;
        if (c == '\r') {
            if (Peek() == '\n') ++position_;
            break;
        }
        if (c == '\n' && loneLfEnds_) break;
        line += static_cast<char>(c);
    }
    return line;
}

Str255 TextReader::ReadLine(std::size_t limit) {
    if (limit > 255) limit = 255;
    Str255 line;
    // On a UTF-8 host the few bytes past the limit show whether a character
    // crosses it; the cut then falls in front of that character.
    char past[3];
    std::size_t pastCount = 0;
    const std::size_t pastRoom = host_ == HostText::Utf8 ? sizeof past : 0;
    for (;;) {
        int c = Peek();
        if (c < 0 || c == kEndOfFile) break;
        ++position_;
        if (c == '\r') {
            if (Peek() == '\n') ++position_;
            break;
        }
        if (c == '\n' && loneLfEnds_) break;
        if (line.size() < limit)
            line.Append(static_cast<char>(c));
        else if (pastCount < pastRoom)
            past[pastCount++] = static_cast<char>(c);
    }
    if (pastCount > 0)
        line.Truncate(CharacterCut(line.str() + std::string(past, pastCount), limit));
    return line;
}

OutputFile::OutputFile(const std::string& name, bool ownerOnly)
    : OutputFile(File::Create(name, ownerOnly)) {}

OutputFile::OutputFile(File file)
    : file_(std::move(file)), buffer_(new char[kBufferSize + kRoomMost]) {}

void OutputFile::Send(const char* bytes, std::size_t size) {
    if (!answerFailures_)
        file_.Write(std::string_view(bytes, size));
    else if (!writeFailed_ && file_.TryWrite(std::string_view(bytes, size)) != 0)
        writeFailed_ = true;
    phase_ = (phase_ + size) % kBufferSize;
}

void OutputFile::Write(std::string_view bytes) {
    written_ += bytes.size();
    if (used_ + bytes.size() > kBufferSize) Flush();
    if (bytes.size() >= kBufferSize) return Send(bytes.data(), bytes.size());
    std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

// Sends the bytes up to the file's next 64 KB boundary (Room has filled
// the buffer past it) and keeps the rest for the next block.
void OutputFile::SendBlock() {
    const std::size_t edge = kBufferSize - phase_;
    if (used_ < edge) return Flush();
    used_ -= edge;
    const std::size_t rest = used_;
    used_ = 0;
    Send(buffer_.get(), edge);
    std::memmove(buffer_.get(), buffer_.get() + edge, rest);
    used_ = rest;
}

void OutputFile::Flush() {
    std::size_t used = used_;
    used_ = 0;
    Send(buffer_.get(), used);
}

void OutputFile::Close(bool sync) {
    if (!file_.IsOpen()) return;
    Flush();
    if (sync) file_.Sync();
    file_.Close();
}

bool MarkedReadOnly(const File& file) {
    platform::HandleFacts facts;
    return platform::FactsOf(file.handle(), facts) && facts.readOnly;
}

void RequireWritable(const std::string& name) {
    File file = File::TryOpen(name, platform::Access::ReadWrite);
    if (!file.IsOpen()) {
        if (errno == ENOENT) return;
        ThrowIoError(errno ? errno : EACCES, IoDirection::Write, name);
    }
    const bool readOnly = MarkedReadOnly(file);
    file = File();
    if (readOnly) ThrowIoError(EACCES, IoDirection::Write, name);
}

void CopyBytes(const std::string& source, OutputFile& out, std::uint64_t limit) {
    out.Flush();
    File in = File::Open(source);
    CopyBytes(in, out.file(), limit);
}

namespace {

// What the file now under the name is: its links and its permission bits.
struct TargetFacts {
    bool exists = false;
    platform::HandleFacts facts;
};

TargetFacts FactsOfTarget(const std::string& path) {
    TargetFacts target;
    errno = 0;
    File file = File::TryOpen(path);
    // Only a name that holds nothing gets a new file's permissions: a file
    // whose own cannot be read is not given wider ones on a guess.
    if (!file.IsOpen() && errno == ENOENT) return target;
    if (!file.IsOpen() || !platform::FactsOf(file.handle(), target.facts))
        ThrowIoError(errno ? errno : EACCES, IoDirection::Read);
    target.exists = true;
    return target;
}

// The permissions a file made anew gets: those a file created in its place gets.
unsigned NewVersionMode() {
    return 0666 & ~platform::CreationMask();
}

// Gives an open file the owner, group and permissions of `facts`, less
// setuid, setgid and sticky; the group's bits go where the owner or group
// cannot be given, as they would let in another group.
void GiveFacts(platform::FileHandle file, const platform::HandleFacts& facts) {
    unsigned mode = facts.mode & 0777;
    if (!platform::SetHandleOwner(file, facts)) mode &= ~0070u;
    platform::SetHandleMode(file, mode);
}

// Overwrites the file `target` with the complete copy `scratch`, so that
// every hard link sees the new text; the copy stays until this succeeded.
// Answers the system's error number, 0 when done.
int CopyOverInPlace(File& scratch, File& target) {
    std::uint64_t size = 0;
    if (int error = scratch.TrySeek(0)) return error;
    if (int error = scratch.TrySize(size)) return error;
    if (int error = TryCopyBytes(scratch, target, size)) return error;
    if (int error = target.TryTruncate(size)) return error;
    if (int error = target.TrySync()) return error;
    return target.TryClose();
}

// The complete copy `scratchName` written over the file of `path` in place;
// answers whether it was (both files closed again either way).
bool CopiedOverInPlace(const std::string& scratchName, const std::string& path) {
    File copy = File::TryOpen(scratchName);
    File into = File::TryOpen(path, platform::Access::ReadWrite);
    return copy.IsOpen() && into.IsOpen() && CopyOverInPlace(copy, into) == 0;
}

}  // namespace

bool WriteOverInPlace(const std::string& source, const std::string& target) {
    File into = File::TryOpen(target, platform::Access::ReadWrite);
    if (!into.IsOpen() || MarkedReadOnly(into)) return false;
    platform::HandleFacts facts;
    if (!platform::FactsOf(into.handle(), facts)) return false;
    // The source is the only whole copy of the new text while the target's
    // old text is overwritten: it goes to the disk first.
    File copy = File::TryOpen(source);
    if (!copy.IsOpen() || copy.TrySync() != 0) return false;
    platform::SetHandleMode(into.handle(), facts.mode & 0777);
    return CopyOverInPlace(copy, into) == 0;
}

void GiveOwnerAndMode(const std::string& name, const platform::HandleFacts& facts) {
    File file = File::Open(name);
    GiveFacts(file.handle(), facts);
}

bool RewriteFile(const std::string& target, const std::function<void(OutputFile&)>& write,
                 bool sync, LinkRule links) {
    const bool keepLinks = links == LinkRule::KeepLinks;
    const bool nameIsLink = platform::KindOf(target) == platform::EntryKind::Link;
    // A link is followed to its target, which is rewritten there, unless the
    // name itself is to be replaced.
    const std::string path = keepLinks ? platform::ResolvedPath(target).str() : target;
    // The replace itself would go through on a read-only file; writing it
    // in place would not. A link that is replaced itself has nothing of its
    // own to keep.
    TargetFacts facts;
    if (keepLinks || !nameIsLink) {
        RequireWritable(path);
        facts = FactsOfTarget(path);
    }
    if (!keepLinks) facts.facts.links = 1;
    File scratchFile = File::CreateBeside(path);
    // Removed on every way out but the replace: a failure, an answered
    // write failure, a run that ends early.
    UnfinishedFile scratch(scratchFile);
    const std::string scratchName = scratch.name();
    {
        // The scratch file stays owner-only for as long as a run stopped
        // outright could leave it: a start takes back only a private file
        // of the user's. The target's own bits come once it has the name.
        OutputFile out(std::move(scratchFile));
        write(out);
        if (out.WriteFailed()) return false;
        out.Close(sync);
    }
    if (facts.exists && facts.facts.links > 1) {
        if (CopiedOverInPlace(scratchName, path)) return true;
        // The name must not keep a text cut short: the complete copy
        // takes it, though the other names keep what they had.
    }
    ReplaceFileOrFail(scratchName, path);
    scratch.Keep();
    // The new version has the name; the target's bits come now. Should they
    // not, it keeps the scratch file's owner-only ones, never wider ones.
    File done = File::TryOpen(path);
    if (!done.IsOpen()) return true;
    if (facts.exists)
        GiveFacts(done.handle(), facts.facts);
    else
        platform::SetHandleMode(done.handle(), NewVersionMode());
    return true;
}

bool AppendByRewrite(const std::string& target, const std::function<void(OutputFile&)>& write) {
    const std::string path = platform::ResolvedPath(target).str();
    std::uint64_t keep = AppendPosition(path);
    return RewriteFile(path, [&](OutputFile& out) {
        // Closed before the replace: Win32 replaces no file that is open.
        CopyBytes(path, out, keep);
        write(out);
    });
}

void AppendToFileSafely(const std::string& target, std::string_view bytes) {
    AppendByRewrite(target, [&](OutputFile& out) { out.Write(bytes); });
}

void AppendToFileInPlace(const std::string& target, std::string_view bytes) {
    AppendToFileInPlace(target, [&](OutputFile& out) { out.Write(bytes); });
}

namespace {

// What an append in place puts back when it does not finish: the bytes from
// the append point on, as they were. A step of the undo list while the
// append runs (newer than the file's close: the file gets them first), and
// the destructor's work unless the append finished.
class AppendRestore {
  public:
    AppendRestore(OutputFile& out, std::uint64_t at, const std::vector<char>& saved,
                  std::size_t savedSize)
        : out_(out), at_(at), saved_(saved), savedSize_(savedSize) {
        undo_.Register(&RestoreForUndo, this);
    }
    ~AppendRestore() { Restore(); }
    AppendRestore(const AppendRestore&) = delete;
    AppendRestore& operator=(const AppendRestore&) = delete;

    void Restore() {
        if (settled_) return;
        settled_ = true;
        undo_.Release();
        if (!out_.file().IsOpen()) return;
        const platform::FileHandle handle = out_.file().handle();
        platform::SeekHandle(handle, at_);
        platform::WriteHandle(handle, saved_.data(), savedSize_);
        platform::TruncateHandle(handle, at_ + savedSize_);
    }
    void Finished() {
        settled_ = true;
        undo_.Release();
    }

  private:
    static void RestoreForUndo(void* restore) { static_cast<AppendRestore*>(restore)->Restore(); }

    OutputFile& out_;
    std::uint64_t at_;
    const std::vector<char>& saved_;
    std::size_t savedSize_;
    bool settled_ = false;
    Undo undo_;
};

}  // namespace

bool AppendToFileInPlace(const std::string& target, const std::function<void(OutputFile&)>& write) {
    RequireWritable(target);
    File file = File::Open(target, platform::Access::ReadWrite);
    const std::uint64_t size = file.Size();
    const std::uint64_t at = AppendPosition(file);
    // What lies from the append point on (a run of 1Ah) is kept to put back
    // on failure.
    std::vector<char> saved(static_cast<std::size_t>(std::min<std::uint64_t>(size - at, kBlock)));
    file.Seek(at);
    std::size_t savedSize = 0;
    while (savedSize < saved.size()) {
        std::size_t n = file.Read(saved.data() + savedSize, saved.size() - savedSize);
        if (n == 0) break;
        savedSize += n;
    }
    file.Seek(at);
    OutputFile out(std::move(file));
    out.Starts(at);
    AppendRestore restore(out, at, saved, savedSize);
    write(out);
    if (out.WriteFailed()) return false;
    out.Flush();
    // Appending at a 1Ah truncates the file there, as the old bytes meant nothing.
    if (out.Written() < size - at) out.file().Truncate(at + out.Written());
    out.Close();
    restore.Finished();
    return true;
}

bool HasLineStartingWith(const std::string& name, std::string_view text) {
    LineStartSearch search(text, platform::LoneLfEndsLine());
    if (search.Take(0)) return true;
    File file = File::Open(name);
    while (!search.Ended()) {
        const std::size_t got = file.Read(search.Next(), LineStartSearch::kBlock);
        if (search.Take(got)) return true;
        if (got == 0) break;
    }
    return false;
}

}  // namespace tolma
