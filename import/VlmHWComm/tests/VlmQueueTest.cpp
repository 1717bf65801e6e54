/*
 * Checks the queue through its public calls: messages pushed with a length come back oldest first,
 * a wait ends either with kTimedOut or with a message from another thread, and a message longer
 * than the caller's area is given up whole.
 */
#include "VlmQueue.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using Bytes = std::vector<uint8_t>;

TEST(VlmQueue, GivesQueuedMessagesInOrderWhateverTheTimeout)
{
    VlmQueue queue;
    const Bytes first{1, 2, 3}, second{4};
    queue.PushBack(first.data(), 3);
    queue.PushBack(second.data(), 1);
    queue.PushBack(nullptr, 0);
    EXPECT_EQ(queue.Size(), 3);
    Bytes buffer(8, 0);
    EXPECT_EQ(queue.PopFront(buffer.data(), 8, -1), 3);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 3), first);
    EXPECT_EQ(queue.PopFront(buffer.data(), 8, 0), 1);
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(queue.PopFront(buffer.data(), 8, 50), 0) << "an empty message is a message";
    EXPECT_EQ(queue.PopFront(buffer.data(), 8, -1), VlmQueue::kTimedOut) << "below 0: no wait";
    // The queue is empty by now, yet a null area gives 0 and not kTimedOut.
    EXPECT_EQ(queue.PopFront(nullptr, 8, -1), 0);
}

TEST(VlmQueue, TimesOutAndWakesForAMessage)
{
    VlmQueue queue;
    Bytes buffer(8, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(queue.PopFront(buffer.data(), 8, 30), VlmQueue::kTimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));

    // The push has to come from another thread, since PopFront blocks this one; the short sleep
    // normally lets the wait begin first.
    std::thread pusher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const uint8_t byte = 9;
        queue.PushBack(&byte, 1);
    });
    // A wait only a fault runs out of: the message comes.
    EXPECT_EQ(queue.PopFront(buffer.data(), 8, 30000), 1);
    EXPECT_EQ(buffer[0], 9);
    pusher.join();
}

TEST(VlmQueue, DropsAMessageLongerThanTheAreaWithoutWritingIt)
{
    VlmQueue queue;
    const Bytes tooLong(20, 0xAB), next{7};
    queue.PushBack(tooLong.data(), 20);
    queue.PushBack(next.data(), 1);
    // The area is 6 bytes larger than the 10 told to PopFront, so a write past that limit would
    // show as well.
    Bytes area(16, 0xEE);
    EXPECT_EQ(queue.PopFront(area.data(), 10, -1), VlmQueue::kTooLong);
    EXPECT_EQ(area, Bytes(16, 0xEE));
    EXPECT_EQ(queue.PopFront(area.data(), 10, -1), 1) << "the next message is not lost";
    queue.PushBack(next.data(), 1);
    queue.Clear();
    EXPECT_EQ(queue.Size(), 0);
}
