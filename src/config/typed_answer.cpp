#include "config/typed_answer.h"

#include "base/text_ops.h"
#include "files/file_ops.h"
#include "platform/host.h"
#include "state/config_record.h"

namespace tolma {

Str255 NameAnswer(std::string_view typed) {
    return UpperCase(typed);
}

Str255 PathAnswer(std::string_view typed) {
    // "NONE" switches a setting off; on a host whose names keep their case it
    // must still be recognised however it was typed.
    if (IsNone(UpperCase(typed))) return Str255(kNone);
    return FileNameCase(typed);
}

Str255 WithTrailingSeparator(std::string_view directory) {
    Str255 result(directory);
    const char separator = platform::PathSeparator();
    if (result.empty() || result.back() != separator) result.Append(separator);
    return result;
}

}  // namespace tolma
