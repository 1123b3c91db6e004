/*
 * Checks when buffered terminal bytes become keys, using millisecond times passed in by hand, so
 * no test sleeps. AddBytes stores bytes with their arrival time, Settle decodes what can be
 * decided at the given time, and the keys are then taken out one number at a time.
 */
#include "platform/posix/key_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/posix/key_decoder.h"

namespace tolma {
namespace {

std::vector<int> TakeAll(KeyQueue& queue) {
    std::vector<int> keys;
    while (queue.HasKey()) keys.push_back(queue.TakeKey());
    return keys;
}

TEST(KeyQueue, LoneEscIsTheEscKeyOnlyOnceItsTimeoutHasPassed) {
    KeyQueue queue;
    queue.AddBytes("\x1b", 500);
    queue.Settle(500);
    EXPECT_FALSE(queue.HasKey());
    EXPECT_EQ(queue.MsUntilSettled(500), kEscTimeoutMs);
    queue.Settle(500 + kEscTimeoutMs - 1);
    EXPECT_FALSE(queue.HasKey());
    // One millisecond short of the timeout is still too early, which pins the limit to the exact
    // value.
    EXPECT_EQ(queue.MsUntilSettled(500 + kEscTimeoutMs - 1), 1);
    queue.Settle(500 + kEscTimeoutMs);
    EXPECT_EQ(TakeAll(queue), std::vector<int>{kEscKey});
    EXPECT_FALSE(queue.HasPendingBytes());
    // With no bytes pending there is nothing to wait for, and the answer is -1 rather than 0.
    EXPECT_EQ(queue.MsUntilSettled(600), -1);
}

TEST(KeyQueue, EveryByteStartsTheTimeoutAgain) {
    KeyQueue queue;
    queue.AddBytes("\x1b[", 0);
    queue.Settle(20);
    queue.AddBytes("1", 20);
    // 30 ms after the first byte, 10 after the last: the sequence may go on.
    queue.Settle(30);
    EXPECT_FALSE(queue.HasKey());
    // Counted from the byte that came at 20, so 10 ms of the wait are used up at 30.
    EXPECT_EQ(queue.MsUntilSettled(30), kEscTimeoutMs - 10);
    queue.AddBytes("~", 40);
    queue.Settle(40);
    EXPECT_EQ(TakeAll(queue), (std::vector<int>{0, scan::kHome}));
}

TEST(KeyQueue, ASequenceCutShortIsEscAndTheTypedText) {
    KeyQueue queue;
    queue.AddBytes("\x1b[", 100);
    queue.Settle(100 + kEscTimeoutMs);
    EXPECT_EQ(TakeAll(queue), (std::vector<int>{kEscKey, '['}));
}

TEST(KeyQueue, TheTimeoutHoldsAcrossTheClocksWrap) {
    KeyQueue queue;
    // This is 16 ms before the 32-bit clock returns to 0. Comparing the time with a wrapped
    // deadline would call the timeout passed at once; the elapsed time has to be an unsigned
    // difference.
    const std::uint32_t nearWrap = 0xFFFFFFF0u;
    queue.AddBytes("\x1b", nearWrap);
    queue.Settle(nearWrap + 10);  // still before the wrap
    EXPECT_FALSE(queue.HasKey());
    const std::uint32_t afterWrap = nearWrap + static_cast<std::uint32_t>(kEscTimeoutMs);
    // Guards the test itself: a timeout under 16 ms would never reach the wrap.
    ASSERT_LT(afterWrap, nearWrap);
    EXPECT_EQ(queue.MsUntilSettled(afterWrap - 1), 1);
    queue.Settle(afterWrap - 1);
    EXPECT_FALSE(queue.HasKey());
    queue.Settle(afterWrap);
    EXPECT_EQ(TakeAll(queue), std::vector<int>{kEscKey});
}

TEST(KeyQueue, WholeKeysComeOutInOrderWithoutWaiting) {
    KeyQueue queue;
    queue.AddBytes("a\x1b[B\r", 0);
    queue.Settle(0);
    EXPECT_EQ(TakeAll(queue), (std::vector<int>{'a', 0, scan::kDown, kEnterKey}));
}

TEST(KeyQueue, ACursorReportIsTakenOutAndTheKeysAroundItStay) {
    KeyQueue queue;
    queue.AddBytes("x\x1b[12;34Ry", 0);
    int column = 0, row = 0;
    // Asked for before Settle, while the report is still among the raw bytes. The report gives the
    // row first, but the column is the first argument.
    ASSERT_TRUE(queue.TakeCursorReport(column, row));
    EXPECT_EQ(column, 34);
    EXPECT_EQ(row, 12);
    EXPECT_FALSE(queue.TakeCursorReport(column, row));
    queue.Settle(0);
    EXPECT_EQ(TakeAll(queue), (std::vector<int>{'x', 'y'}));
}

}  // namespace
}  // namespace tolma
