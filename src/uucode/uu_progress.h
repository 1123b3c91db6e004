// The "Bytes Remaining" line that the encoder and the decoder show for
// every data line.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace tolma {

class UuProgress final : LateDraw {
  public:
    explicit UuProgress(Console& console);
    // Leaves the last figure in the model.
    ~UuProgress();
    UuProgress(const UuProgress&) = delete;
    UuProgress& operator=(const UuProgress&) = delete;

    // The line in the screen model is a carriage return and the line for
    // these figures, without a line end. It is worked out only when the
    // model is next looked at or drawn (a data line takes nanoseconds, the
    // line's digits far longer); between two pictures only the digits that
    // changed are touched, and the terminal is drawn at most about 20 times
    // a second, so the line never holds long work up.
    void Show(double remaining, double total);

  private:
    void DrawNow() override;
    void Draw(double remaining, double total);
    bool StillOnTheLine(int length) const;
    void WriteWhole(const char* line, int length);
    void UpdateField(int end, long long now, long long before);

    Console& console_;
    double pendingRemaining_ = 0, pendingTotal_ = 0;
    bool pending_ = false;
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
