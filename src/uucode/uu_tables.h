// The UU alphabet and its inverse, shared by the encoder and the decoder.
// Both are constant: the inverse is built by the compiler, once.
#pragma once

#include <array>
#include <cstdint>

namespace tolma {

// Index 0 is the grave accent, so a group of six zero bits is never a blank;
// index i from 1 to 63 is the character 32 + i ("!" to "_").
inline constexpr std::array<char, 64> UuAlphabet = [] {
    std::array<char, 64> alphabet{};
    alphabet[0] = '`';
    for (int i = 1; i < 64; ++i) alphabet[i] = static_cast<char>(32 + i);
    return alphabet;
}();

// The value of every character code; a character outside the alphabet (the
// blank among them) reads as 0.
inline constexpr std::array<std::uint8_t, 256> UuValue = [] {
    std::array<std::uint8_t, 256> value{};
    for (int i = 0; i < 64; ++i)
        value[static_cast<std::uint8_t>(UuAlphabet[i])] = static_cast<std::uint8_t>(i);
    return value;
}();

// The most bytes one data line carries.
inline constexpr int kUuLineBytes = 45;

}  // namespace tolma
