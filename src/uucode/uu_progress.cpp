#include "uucode/uu_progress.h"

#include <cmath>
#include <cstdio>

namespace tolma {

namespace {

constexpr std::uint32_t kPresentInterval = 50;  // milliseconds

}  // namespace

UuProgress::UuProgress(Console& console) : console_(console), lastPresent_(console.TickCount()) {}

void UuProgress::Show(double remaining, double total) {
    // Remaining is counted from line lengths; it never shows below nothing.
    if (remaining < 0) remaining = 0;
    // An empty file has nothing left to do: 0 percent, not a division by zero.
    long long percent = total > 0 ? std::llround(remaining / total * 100.0) : 0;
    char line[64];
    int length = std::snprintf(line, sizeof line, "\r              Bytes Remaining: %7lld (%3lld%%)",
                               std::llround(remaining), percent);
    console_.Write(std::string_view(line, static_cast<std::size_t>(length)));
    std::uint32_t now = console_.TickCount();
    if (now - lastPresent_ >= kPresentInterval) {
        console_.Present();
        lastPresent_ = now;
    }
}

}  // namespace tolma
