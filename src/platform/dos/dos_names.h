// Names on DOS: attributes (int 21h 43h), directory searches (4Eh/4Fh with
// the layer's own disk transfer area) and the parts of a path.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/function_ref.h"
#include "platform/dos/dos_calls.h"

namespace tolma::platform::dos {

inline constexpr std::uint16_t kReadOnlyAttribute = 0x01;
inline constexpr std::uint16_t kDirectoryAttribute = 0x10;
// Every kind of entry: read-only, hidden, system, volume, directory, archive.
inline constexpr std::uint16_t kEveryEntry = 0x3F;

// The attributes of a name; answers 0 or the DOS error number.
int AttributesOf(const DosName& name, std::uint16_t& attributes);

// Whether the name opens a device (CON, NUL, PRN, AUX, COMn, LPTn, a
// driver's), which DOS finds under any directory and any extension.
bool NamesDevice(const DosName& name);

// Visits the names (8.3, as DOS gives them) that match `pattern`, a path
// with wildcards in its last part, of entries with `attributes`. Answers 0
// when the search ran to its end (18, no more files, and 2, none found, are
// ends), or the DOS error that stopped it (3: no such directory).
int SearchNames(const DosName& pattern, std::uint16_t attributes, TextVisitor visit);

// The directory part of a path, with its backslash, slash or drive colon;
// "" for a name alone.
std::string_view DirectoryPart(std::string_view path);

// Whether two names are the same on DOS, where case does not count.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace tolma::platform::dos
