// Turns the bytes a terminal sends for a key press into a DOS key: a
// character, or a key without a character (0 and its scan code). A pure
// function, so every terminal's sequences are tested from tables.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/keys.h"

namespace tolma {

// What a typed Ctrl-Z decodes as: no key of the program (no screen takes
// it), but the stop of the program's job, which the backend carries out.
inline constexpr int kSuspendKey = -2;

// How long a lone ESC waits for the rest of a sequence before it counts as
// the Esc key itself.
inline constexpr int kEscTimeoutMs = 25;

struct DecodedKey {
    enum class Status {
        Key,      // a whole key: `length` bytes make it
        Partial,  // the bytes so far begin a key; more must come (or the timeout)
        Invalid,  // `length` bytes make nothing the program knows: drop them
    };
    Status status = Status::Invalid;
    std::size_t length = 0;
    // For Status::Key: the character (1-255), or 0 with `scanCode` set, or
    // kCtrlBreak (console/keys.h) for Ctrl-C, or kSuspendKey for Ctrl-Z.
    int character = 0;
    int scanCode = 0;
};

// Decodes the first key in `bytes` (which must not be empty). `timedOut`
// says that no byte has followed the last one for kEscTimeoutMs: what is
// still partial then is settled (a lone ESC becomes the Esc key).
DecodedKey DecodeKey(std::string_view bytes, bool timedOut);

// Typed bytes for PGP's own terminal without Ctrl-Z: a PGP stopped there
// could not be continued from the program's screen.
std::string WithoutSuspendKey(std::string_view typed);

// Finds a cursor position report (ESC [ row ; column R) in terminal input.
// Answers its offset or npos, and sets its length, row and column.
std::size_t FindCursorReport(std::string_view bytes, std::size_t& length, int& row, int& column);

}  // namespace tolma
