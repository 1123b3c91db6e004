// The "Bytes Remaining" line that the encoder and the decoder rewrite for
// every data line.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace tolma {

class UuProgress {
public:
    explicit UuProgress(Console& console);

    // Rewrites the line in the screen model (carriage return, no line end).
    // The terminal is drawn at most about 20 times a second, so long work is
    // not held up by drawing.
    void Show(double remaining, double total);

private:
    Console& console_;
    std::uint32_t lastPresent_;
};

}  // namespace tolma
