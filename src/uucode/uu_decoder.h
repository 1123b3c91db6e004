// Writing the file of a UU block in the message back to disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/text.h"
#include "files/work_files.h"
#include "state/run_state.h"
#include "uucode/block_io.h"

namespace tolma {

// One message line without its quote prefix: the first character goes while
// the first "> " begins at position 1 to 5, and then the blank that followed
// the last quote mark goes too, so a quoted block decodes like a plain one.
std::string_view StripQuotePrefix(std::string_view line);

// The message as the decoder reads it: its lines without quote prefixes, up
// to and including the line that follows the first lone grave accent.
class StrippedMessage {
  public:
    explicit StrippedMessage(const std::string& name) : lines_(name) {}
    // The line after the closing line is read even at the end of the file
    // (as an empty line), as the copy always held one.
    bool AtEof() { return done_ || (!lastLine_ && lines_.AtEof()); }
    // The next line; valid until the next call. Empty past the end.
    std::string_view ReadLine();

  private:
    LineSource lines_;
    bool lastLine_ = false, done_ = false;
};

// Copies the message into the scratch file (owner-only) without quote
// prefixes, stopping after the line that follows the first lone grave accent.
void StripQuotes(RunState& state);

// The size the stripped copy of the message has (every line with its CR LF):
// what the decode counts its progress against. Nothing is written.
std::int64_t StrippedSize(RunState& state);

// Finds the block in the stripped message and writes its bytes into
// `directory`, as DecodeFile does with a scratch copy of `size` bytes, in
// one pass over the message.
void DecodeMessage(RunState& state, std::int64_t size, std::string_view directory);

// True for a UU header line: it begins with "begin " in any letter case.
bool IsUuHeader(std::string_view line);

// The name a header line gives, reduced to the part after its last "/" or
// "\" so the file lands in the chosen directory; nothing for an empty name,
// "." or "..", a name of the program's own files (in any letter case) and a
// name holding a control byte.
std::optional<Str255> SafeUuName(std::string_view headerLine);

// Finds the block in the scratch file and writes its bytes into `directory`,
// asking before an existing file is overwritten.
void DecodeFile(RunState& state, std::string_view scratchFileName, std::string_view directory);

// The size in bytes of the named file.
std::int64_t FileSizeOf(std::string_view name);

}  // namespace tolma
