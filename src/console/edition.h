// The two deliverables share every source; the edition chosen at the entry
// point decides the few behaviours and identity texts that differ.
#pragma once

#include <string_view>

namespace tolma {

enum class Edition { Dos, Win32 };

// The texts by which each edition names itself in messages and on screen.
struct Identity {
    std::string_view tearLine;     // appended after the message, ends in a blank
    std::string_view tearTest;     // presence test for the tear line
    std::string_view pidText;      // PID line text (after the 01h byte) and its test
    std::string_view closingLine;  // shown by the closing screen
    std::string_view usageLine;    // first line of the usage screen
    std::string_view bannerVersion;
};

const Identity& IdentityOf(Edition edition);

}  // namespace tolma
