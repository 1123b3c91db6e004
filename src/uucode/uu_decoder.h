// Writing the file of a UU block in the message back to disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/text.h"
#include "state/run_state.h"

namespace tolma {

// The scratch file the message is copied into before decoding.
inline constexpr const char* kScratchFile = "___TEMP.$$$";

// One message line without its quote prefix: the first character goes while
// the first "> " begins at position 1 to 5, and then the blank that followed
// the last quote mark goes too, so a quoted block decodes like a plain one.
std::string_view StripQuotePrefix(std::string_view line);

// Copies the message into the scratch file (owner-only) without quote
// prefixes, stopping after the line that follows the first lone grave accent.
void StripQuotes(RunState& state);

// True for a UU header line: it begins with "begin " in any letter case.
bool IsUuHeader(std::string_view line);

// The name a header line gives, reduced to the part after its last "/" or
// "\" so the file lands in the chosen directory; nothing for an empty name,
// "." or "..".
std::optional<Str255> SafeUuName(std::string_view headerLine);

// Finds the block in the scratch file and writes its bytes into `directory`,
// asking before an existing file is overwritten.
void DecodeFile(RunState& state, std::string_view scratchFileName, std::string_view directory);

// The size in bytes of the named file.
std::int64_t FileSizeOf(std::string_view name);

}  // namespace tolma
