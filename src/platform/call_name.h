// A name as a system call takes it: the view copied, with a NUL after it,
// into a buffer of its own. A name longer than any host takes is cut one
// character past that length, which no host takes either, so it fails as
// too long as the whole name would have.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text.h"

namespace tolma::platform {

class CallName {
  public:
    explicit CallName(std::string_view name) {
        std::size_t n = name.size() < kRoom ? name.size() : kRoom;
        for (std::size_t i = 0; i < n; ++i) chars_[i] = name[i];
        chars_[n] = '\0';
    }
    CallName(const CallName&) = delete;
    CallName& operator=(const CallName&) = delete;

    const char* c_str() const { return chars_; }

  private:
    static constexpr std::size_t kRoom = PathText::kCapacity + 1;
    char chars_[kRoom + 1];
};

}  // namespace tolma::platform
