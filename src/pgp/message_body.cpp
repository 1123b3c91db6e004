#include "pgp/message_body.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/io_block.h"
#include "files/file.h"
#include "files/file_ops.h"
#include "files/kept_copy.h"
#include "files/text_file.h"
#include "pgp/mail_headers.h"
#include "pgp/output_line_ends.h"

namespace tolma {

namespace {

constexpr std::size_t kBlock = kIoBlockBytes;

// Up to `limit` bytes from the start of the file; empty when it cannot be
// opened.
std::string ReadStart(const std::string& name, std::size_t limit) {
    File file = File::TryOpen(name);
    if (!file.IsOpen()) return {};
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        std::size_t n = file.Read(bytes.data() + got, limit - got);
        if (n == 0) break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

// The bytes of `name` from `offset` on.
void CopyFrom(const std::string& name, std::uint64_t offset, OutputFile& out) {
    File in = File::Open(name);
    in.Seek(offset);
    std::vector<char> buffer(kBlock);
    while (std::size_t got = in.Read(buffer.data(), buffer.size()))
        out.Write(std::string_view(buffer.data(), got));
}

// Fills `buffer` from the file as far as it goes; answers the bytes read.
std::size_t ReadFull(File& file, std::vector<char>& buffer) {
    std::size_t got = 0;
    while (got < buffer.size()) {
        std::size_t n = file.Read(buffer.data() + got, buffer.size() - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

// Whether `name` holds exactly the bytes of `kept` from `offset` on.
bool SameAsKept(const std::string& name, const std::string& kept, std::uint64_t offset) {
    File a = File::TryOpen(name);
    if (!a.IsOpen()) return false;
    File b = File::Open(kept);
    if (a.Size() + offset != b.Size()) return false;
    b.Seek(offset);
    std::vector<char> left(kBlock), right(kBlock);
    for (;;) {
        std::size_t n = ReadFull(a, left);
        if (n != ReadFull(b, right)) return false;
        if (n == 0) return true;
        if (!std::equal(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(n), right.begin()))
            return false;
    }
}

// Empties state.MessageHeaders on every way out of the operation.
struct HeadersSetAside {
    RunState& state;
    HeadersSetAside(RunState& s, std::string headers) : state(s) {
        state.MessageHeaders = std::move(headers);
    }
    ~HeadersSetAside() { state.MessageHeaders.clear(); }
    HeadersSetAside(const HeadersSetAside&) = delete;
    HeadersSetAside& operator=(const HeadersSetAside&) = delete;
};

Outcome OnWholeMessage(RunState& state, const std::function<Outcome()>& operation) {
    std::string_view newline = state.MessageNewline();
    Outcome outcome = operation();
    const std::string message = state.MessageFileName.str();
    if (outcome == Outcome::Done && FileExists(message)) MatchLineEnds(message, newline);
    return outcome;
}

}  // namespace

Outcome OnMessageBody(RunState& state, const std::function<Outcome()>& operation) {
    if (!state.MessageHeaders.empty()) return operation();
    const std::string message = state.MessageFileName.str();
    const std::string start = ReadStart(message, kHeaderSearchBytes);
    const std::size_t headerLength = MailHeaderLength(start);
    if (headerLength == 0) return OnWholeMessage(state, operation);

    // The line end is the message's own, decided by its first header line.
    std::string_view newline = state.MessageNewline();
    KeptCopy original(message);
    RewriteFile(message, [&](OutputFile& out) { CopyFrom(original.name(), headerLength, out); });
    Outcome outcome;
    {
        HeadersSetAside aside(state, start.substr(0, headerLength));
        outcome = operation();
    }
    // The operation may have kept a copy of its own, which the signal
    // path's one record then named.
    original.Rearm();
    if (!FileExists(message) || SameAsKept(message, original.name(), headerLength)) {
        original.PutBack();
        return outcome;
    }
    const std::string headers = start.substr(0, headerLength);
    RewriteFile(message, [&](OutputFile& out) {
        out.Write(headers);
        if (outcome != Outcome::Done) return CopyFrom(message, 0, out);
        LineEndConverter converter(newline);
        File in = File::Open(message);
        std::vector<char> buffer(kBlock);
        while (std::size_t got = in.Read(buffer.data(), buffer.size()))
            out.Write(converter.Convert(std::string_view(buffer.data(), got)));
        out.Write(converter.Finish());
    });
    original.Drop();
    return outcome;
}

}  // namespace tolma
