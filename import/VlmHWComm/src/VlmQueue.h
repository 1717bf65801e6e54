#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

// The reply queue of one session id: messages from the MIDI input thread wait
// here for the request thread that owns the id.
class VlmQueue
{
public:
    static constexpr int kTimedOut = -1;
    // The oldest message did not fit the caller's area: it was removed and
    // nothing was written.
    static constexpr int kTooLong = -2;

    ~VlmQueue();

    void PushBack(const uint8_t* bytes, int length);

    // Takes the oldest message into buffer (capacity bytes) and returns its
    // length. Time-out 0 waits without limit; below 0 does not wait. A null
    // buffer gives 0, a time-out kTimedOut, a message longer than capacity
    // kTooLong.
    int PopFront(uint8_t* buffer, int capacity, int timeoutMs);

    void Clear();
    int Size();

private:
    int takeFront(uint8_t* buffer, int capacity);

    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::vector<uint8_t>> messages;
};
