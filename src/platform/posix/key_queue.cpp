/*
 * Turns raw terminal bytes into key codes in two stages. AddBytes only stores the bytes and stamps
 * their time; Settle decodes them into the queue that the Take methods read from the front. A
 * cursor report has to be taken before Settle runs, because decoding drops it as an unknown
 * sequence.
 */
#include "platform/posix/key_queue.h"

#include <cassert>

#include "platform/posix/key_decoder.h"

namespace tolma {

void KeyQueue::AddBytes(std::string_view bytes, std::uint32_t nowMs) {
    bytes_.append(bytes);
    lastByteMs_ = nowMs;
}

void KeyQueue::Decode(bool timedOut) {
    while (!bytes_.empty()) {
        DecodedKey key = DecodeKey(bytes_, timedOut);
        if (key.status == DecodedKey::Status::Partial) return;
        // A key or a drop that takes no byte would never end this loop.
        assert(key.length > 0);
        if (key.status == DecodedKey::Status::Key) {
            keys_.push_back(key.character);
            // An up arrow, ESC [ A, is queued as two entries, 0 and then scan::kUp, so a reader
            // that takes 0 must take once more.
            if (key.character == 0) keys_.push_back(key.scanCode);
        }
        bytes_.erase(0, key.length);
    }
}

void KeyQueue::Settle(std::uint32_t nowMs) {
    Decode(false);
    // Unsigned difference: right across the clock's wrap as well.
    if (!bytes_.empty() && nowMs - lastByteMs_ >= static_cast<std::uint32_t>(kEscTimeoutMs))
        Decode(true);
}

int KeyQueue::TakeKey() {
    assert(!keys_.empty());
    int key = keys_.front();
    keys_.pop_front();
    return key;
}

bool KeyQueue::TakeSuspendKey() {
    if (keys_.empty() || keys_.front() != kSuspendKey) return false;
    keys_.pop_front();
    return true;
}

int KeyQueue::MsUntilSettled(std::uint32_t nowMs) const {
    if (bytes_.empty()) return -1;
    std::uint32_t waited = nowMs - lastByteMs_;
    // Overdue bytes answer 1, since -1 already means that nothing waits; 10 ms after the last byte
    // the answer is 15.
    if (waited >= static_cast<std::uint32_t>(kEscTimeoutMs)) return 1;
    return kEscTimeoutMs - static_cast<int>(waited);
}

bool KeyQueue::TakeCursorReport(int& column, int& row) {
    std::size_t length = 0;
    std::size_t at = FindCursorReport(bytes_, length, row, column);
    if (at == std::string::npos) return false;
    bytes_.erase(at, length);
    return true;
}

}  // namespace tolma
