/*
 * Hands messages from a pushing thread to a popping one through a deque under one mutex, with a
 * condition variable to wake the waiter. PushBack copies the bytes in; PopFront waits as its
 * time-out says and leaves the removal to takeFront, which needs the lock already held. Messages
 * leave in the order they came.
 */
#include "VlmQueue.h"

#include "Log/VlmLog.h"

#include <chrono>
#include <cstring>

VlmQueue::~VlmQueue()
{
    Clear();
}

void VlmQueue::PushBack(const uint8_t* bytes, int length)
{
    {
        std::lock_guard<std::mutex> scope(mutex);
        // Null or empty input still queues an empty message, which wakes a reader and gives it
        // length 0.
        if (bytes == nullptr || length <= 0)
            messages.emplace_back();
        else
            messages.emplace_back(bytes, bytes + length);
    }
    arrived.notify_one();
}

int VlmQueue::PopFront(uint8_t* buffer, int capacity, int timeoutMs)
{
    if (buffer == nullptr)
        return 0;
    std::unique_lock<std::mutex> lock(mutex);
    if (!messages.empty())
        return takeFront(buffer, capacity);
    if (timeoutMs < 0)
        return kTimedOut;
    if (timeoutMs == 0)
    {
        arrived.wait(lock, [this] { return !messages.empty(); });
        return takeFront(buffer, capacity);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // wait_until may wake without a message, so clock and queue are tested again each round
    // against one fixed deadline.
    for (;;)
    {
        arrived.wait_until(lock, deadline);
        // The deadline wins over a message that came with it: that message
        // stays queued for the next read.
        if (std::chrono::steady_clock::now() >= deadline)
            return kTimedOut;
        if (!messages.empty())
            return takeFront(buffer, capacity);
    }
}

int VlmQueue::takeFront(uint8_t* buffer, int capacity)
{
    // Removed before the size test, so an oversized message cannot block those behind it.
    std::vector<uint8_t> message = std::move(messages.front());
    messages.pop_front();
    const int length = static_cast<int>(message.size());
    if (length > capacity)
    {
        VLM_LOG(kVlmLogError, "VlmQueue::PopFront, a message of %d bytes does not fit %d bytes; dropped", length,
                capacity);
        return kTooLong;
    }
    if (length > 0)
        std::memcpy(buffer, message.data(), message.size());
    return length;
}

void VlmQueue::Clear()
{
    std::lock_guard<std::mutex> scope(mutex);
    messages.clear();
}

int VlmQueue::Size()
{
    std::lock_guard<std::mutex> scope(mutex);
    return static_cast<int>(messages.size());
}
