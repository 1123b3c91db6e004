#include "base/text_ops.h"

#include <string>

namespace tolma {

Str255 UpperCase(std::string_view s) {
    Str255 result;
    for (char c : s) result.Append((c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c);
    return result;
}

Str255 TwoDigits(unsigned n) {
    std::string digits = std::to_string(n);
    if (digits.size() == 1) digits.insert(digits.begin(), '0');
    return Str255(digits);
}

Str255 ReplaceFirst(std::string_view pattern, std::string_view replacement,
                    std::string_view subject) {
    if (pattern.empty()) return Str255(subject);
    std::size_t at = subject.find(pattern);
    if (at == std::string_view::npos || at + 1 > 254) return Str255(subject);
    std::string result(subject.substr(0, at));
    result.append(replacement);
    result.append(subject.substr(at + pattern.size()));
    return Str255(result);
}

}  // namespace tolma
