// The keys a terminal has typed: its bytes go in as they arrive, DOS key
// bytes (a character, or 0 and the scan code) come out. A key whose bytes
// have only begun (a lone ESC, a sequence split between reads) waits until
// kEscTimeoutMs have passed since the last byte, then is settled. The clock
// is passed in, so the timeout is tested without waiting.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace tolma {

class KeyQueue {
  public:
    // Adds bytes the terminal sent, read at `nowMs`.
    void AddBytes(std::string_view bytes, std::uint32_t nowMs);
    // Decodes every whole key waiting; a partial key too once no byte has
    // followed it for kEscTimeoutMs at `nowMs`.
    void Settle(std::uint32_t nowMs);

    bool HasKey() const { return !keys_.empty(); }
    // Takes a Ctrl-Z (kSuspendKey) that is the next key; false otherwise.
    bool TakeSuspendKey();
    // The next key byte; only when HasKey().
    int TakeKey();
    // True while bytes wait that make no whole key yet.
    bool HasPendingBytes() const { return !bytes_.empty(); }
    // Milliseconds from `nowMs` until the waiting bytes are settled (at least
    // 1), or -1 when no bytes wait.
    int MsUntilSettled(std::uint32_t nowMs) const;

    // Takes a cursor position report out of the waiting bytes, leaving the
    // keys typed around it; false when none has arrived.
    bool TakeCursorReport(int& column, int& row);

  private:
    void Decode(bool timedOut);

    std::string bytes_;     // read, not yet decoded
    std::deque<int> keys_;  // decoded key bytes, 0 and scan code in turn
    std::uint32_t lastByteMs_ = 0;
};

}  // namespace tolma
