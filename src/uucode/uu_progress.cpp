#include "uucode/uu_progress.h"

#include <cstring>
#include <string_view>

namespace tolma {

namespace {

constexpr std::uint32_t kPresentInterval = 50;  // milliseconds
constexpr int kLinesPerClockRead = 16;
constexpr std::string_view kLabel = "              Bytes Remaining: ";
constexpr int kLabelLength = static_cast<int>(kLabel.size());

// Rounds half away from zero, as the line always has.
long long Rounded(double x) {
    long long whole = static_cast<long long>(x);
    double fraction = x - static_cast<double>(whole);
    if (fraction >= 0.5) return whole + 1;
    if (fraction <= -0.5) return whole - 1;
    return whole;
}

int DigitCount(long long n) {
    int count = 1;
    while (n >= 10) {
        n /= 10;
        ++count;
    }
    return count;
}

// n (not negative) right-aligned in `width` columns.
void PutNumber(char* out, long long n, int width) {
    for (int at = width - 1; at >= 0; --at) {
        out[at] = (n > 0 || at == width - 1) ? static_cast<char>('0' + n % 10) : ' ';
        n /= 10;
    }
}

// The character a right-aligned number shows `k` places from its right end,
// where `quotient` is the number divided k times by 10.
std::uint8_t DigitAt(long long quotient, int k) {
    return (quotient > 0 || k == 0) ? static_cast<std::uint8_t>('0' + quotient % 10) : ' ';
}

}  // namespace

UuProgress::UuProgress(Console& console) : console_(console), lastPresent_(console.TickCount()) {
    console_.SetLateDraw(this);
}

UuProgress::~UuProgress() {
    console_.SetLateDraw(nullptr);
    DrawNow();
}

void UuProgress::DrawNow() {
    if (!pending_) return;
    pending_ = false;
    Draw(pendingRemaining_, pendingTotal_);
}

// Nothing moved the cursor or changed the colour since the last line, and
// the line fits on its row, so its cells can be changed in place.
bool UuProgress::StillOnTheLine(int length) const {
    const Screen& screen = console_.screen();
    return shown_ && length == length_ && length < screen.CurrentWindow().Width() &&
           screen.CursorColumn() == endColumn_ && screen.CursorRow() == endRow_ &&
           screen.Attribute() == attribute_;
}

void UuProgress::WriteWhole(const char* line, int length) {
    console_.Write('\r');
    console_.Write(std::string_view(line, static_cast<std::size_t>(length)));
}

// Rewrites the digits of a right-aligned field that ends before screen
// column `end`, from the right, until the rest of the number is the same.
void UuProgress::UpdateField(int end, long long now, long long before) {
    Screen& screen = console_.screen();
    for (int k = 0; now != before; ++k) {
        std::uint8_t shown = DigitAt(now, k);
        if (shown != DigitAt(before, k)) screen.Put(end - 1 - k, endRow_, Cell{shown, attribute_});
        now /= 10;
        before /= 10;
    }
}

void UuProgress::Show(double remaining, double total) {
    pendingRemaining_ = remaining;
    pendingTotal_ = total;
    pending_ = true;
    // The clock is read every few lines only: a few hundred bytes take
    // microseconds.
    if (++sinceClock_ < kLinesPerClockRead) return;
    sinceClock_ = 0;
    const std::uint32_t now = console_.TickCount();
    if (now - lastPresent_ >= kPresentInterval) {
        console_.Present();
        lastPresent_ = now;
    }
}

void UuProgress::Draw(double remaining, double total) {
    // Remaining is counted from line lengths; it never shows below nothing.
    if (remaining < 0) remaining = 0;
    const long long bytes = Rounded(remaining);
    // An empty file has nothing left to do: 0 percent, not a division by zero.
    const long long percent = total > 0 ? Rounded(remaining / total * 100.0) : 0;
    const int remainingWidth = bytes >= 10000000 ? DigitCount(bytes) : 7;
    const int percentWidth = percent >= 1000 ? DigitCount(percent) : 3;
    const int length = kLabelLength + remainingWidth + 2 + percentWidth + 2;
    if (StillOnTheLine(length) && remainingWidth == remainingWidth_ &&
        percentWidth == percentWidth_) {
        // The same cells a carriage return and the whole line would leave.
        const int left = console_.screen().CurrentWindow().left;
        UpdateField(left + kLabelLength + remainingWidth, bytes, remaining_);
        UpdateField(left + length - 2, percent, percent_);
    } else {
        char line[96];
        std::memcpy(line, kLabel.data(), kLabel.size());
        PutNumber(line + kLabelLength, bytes, remainingWidth);
        std::memcpy(line + kLabelLength + remainingWidth, " (", 2);
        PutNumber(line + length - 2 - percentWidth, percent, percentWidth);
        std::memcpy(line + length - 2, "%)", 2);
        WriteWhole(line, length);
        const Screen& screen = console_.screen();
        shown_ = true;
        length_ = length;
        endColumn_ = screen.CursorColumn();
        endRow_ = screen.CursorRow();
        attribute_ = screen.Attribute();
    }
    remaining_ = bytes;
    percent_ = percent;
    remainingWidth_ = remainingWidth;
    percentWidth_ = percentWidth;
}

}  // namespace tolma
