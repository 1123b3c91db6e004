// Fixed-capacity texts: the program's length-limited strings. Every value that
// does not fit is cut at the capacity, so the cut rules hold by construction.
#pragma once

#include <array>
#include <cassert>
#include <concepts>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace tolma {

template <std::size_t N>
class Text {
  public:
    static constexpr std::size_t kCapacity = N;

    Text() = default;
    Text(std::string_view s) { Assign(s); }  // NOLINT: implicit by design, cuts
    Text(const char* s) : Text(std::string_view(s)) {}
    Text(const std::string& s) : Text(std::string_view(s)) {}
    template <std::size_t M>
    Text(const Text<M>& other) : Text(other.view()) {}  // NOLINT

    template <class T>
    requires std::convertible_to<const T&, std::string_view> Text& operator=(const T& s) {
        Assign(std::string_view(s));
        return *this;
    }

    std::string_view view() const { return {chars_.data(), length_}; }
    operator std::string_view() const { return view(); }  // NOLINT
    std::string str() const { return std::string(view()); }
    std::size_t size() const { return length_; }
    bool empty() const { return length_ == 0; }
    // Only characters the text holds; a caller checks size() first.
    char operator[](std::size_t i) const {
        assert(i < length_);
        return chars_[i];
    }
    char back() const {
        assert(length_ > 0);
        return chars_[length_ - 1];
    }

    // Appends what fits; answers whether all of it did.
    bool Append(std::string_view s) {
        std::size_t room = N - length_;
        std::size_t take = s.size() < room ? s.size() : room;
        if (take > 0) std::memcpy(chars_.data() + length_, s.data(), take);
        length_ += take;
        return take == s.size();
    }
    bool Append(char c) { return Append(std::string_view(&c, 1)); }
    Text& operator+=(std::string_view s) {
        Append(s);
        return *this;
    }
    void Truncate(std::size_t n) {
        if (n < length_) length_ = n;
    }
    void Erase(std::size_t pos, std::size_t count) {
        if (pos >= length_) return;
        if (count > length_ - pos) count = length_ - pos;
        for (std::size_t i = pos; i + count < length_; ++i) chars_[i] = chars_[i + count];
        length_ -= count;
    }
    // Inserts at pos; what no longer fits falls off the end.
    void Insert(std::size_t pos, std::string_view s) {
        std::string joined(view().substr(0, pos));
        joined.append(s);
        joined.append(view().substr(pos < length_ ? pos : length_));
        Assign(joined);
    }

    template <class T>
    requires std::convertible_to<const T&, std::string_view>
    friend bool operator==(const Text& a, const T& b) { return a.view() == std::string_view(b); }

  private:
    // Out of line: inlined into a copy from a std::string, GCC takes the
    // copy for one out of the string object's own bounds (-Warray-bounds).
    [[gnu::noinline]] void Assign(std::string_view s) {
        length_ = s.size() < N ? s.size() : N;
        // A view of this text's own characters copies onto itself.
        if (length_ > 0) std::memmove(chars_.data(), s.data(), length_);
    }

    std::array<char, N> chars_{};
    std::size_t length_ = 0;
};

using Str255 = Text<255>;
using Str79 = Text<79>;
// A path as the host hands it over: room for the longest path any host allows
// (Linux's PATH_MAX less its terminating NUL). Each host's own, possibly
// smaller, limit is checked where a path enters the program. The DOS build
// has one 64 KB segment for its data and stack, and DOS paths of at most 79
// characters (a full name from DOS at most 127): room for 255 is plenty.
#ifdef TOLMA_DOS_BUILD
using PathText = Text<255>;
#else
using PathText = Text<4095>;
#endif

}  // namespace tolma
