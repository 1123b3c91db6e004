// The "Bytes Remaining" line that the encoder and the decoder rewrite for
// every data line.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace tolma {

class UuProgress {
  public:
    explicit UuProgress(Console& console);

    // Rewrites the line in the screen model: a carriage return and the line,
    // without a line end. Between two lines only the digits that changed
    // are touched, and the terminal is drawn at most about 20 times a
    // second, so the line never holds long work up.
    void Show(double remaining, double total);

  private:
    bool StillOnTheLine(int length) const;
    void WriteWhole(const char* line, int length);
    void UpdateField(int end, long long now, long long before);

    Console& console_;
    std::uint32_t lastPresent_;
    int sinceClock_ = 0;
    // What the line shows now and where the cursor was left after it.
    bool shown_ = false;
    long long remaining_ = 0, percent_ = 0;
    int length_ = 0, remainingWidth_ = 0, percentWidth_ = 0;
    int endColumn_ = 0, endRow_ = 0;
    std::uint8_t attribute_ = 0;
};

}  // namespace tolma
