// The configuration record: every setting of the program, stored as the one
// 726-byte record of TOLMA.CFG, and the launch commands derived from it.
#pragma once

#include <string_view>

#include "base/text.h"

namespace tolma {

// A setting that names no file, program or directory holds NONE: what it
// belongs to is switched off.
inline constexpr std::string_view kNone = "NONE";
// Whether a setting (or an answer, upper-cased where case does not count)
// is NONE.
inline bool IsNone(std::string_view text) {
    return text == kNone;
}

struct ConfigRecord {
    Str79 UserName;           // offset 0
    Str79 PgpPath;            // 80
    Str79 EditorPath;         // 160
    Str79 SignatureFile;      // 240
    Text<4> KludgeLine;       // 320
    Str79 ViewerPath;         // 325
    bool AutoDetect = false;  // 405
    Str79 DefaultTagFile;     // 406
    Str79 AfterEditUtil;      // 486
    Str79 TagPath;            // 566
    Str79 SpellChecker;       // 646
};

inline constexpr int kConfigRecordSize = 726;

// A launch text: a configured command (79 characters, each at most three
// bytes in the host's form) with the message file name, which is never cut,
// put in for its placeholder.
using LaunchText = Text<3 * Str79::kCapacity + PathText::kCapacity>;

// The four configured programs split into program text and argument text.
struct LaunchCommands {
    LaunchText EditorProgram, EditorArgs;
    LaunchText ViewerProgram, ViewerArgs;
    LaunchText AfterEditProgram, AfterEditArgs;
    LaunchText SpellProgram, SpellArgs;
};

}  // namespace tolma
