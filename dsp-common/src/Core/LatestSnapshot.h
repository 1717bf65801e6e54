#pragma once

#include <atomic>

// Hands the latest value of something the audio thread measures (a spectrum,
// a meter reading) to the message thread. The other way round from
// RealtimeHandover: here the audio thread writes, and neither side ever
// waits. Three copies: the writer fills its own, then swaps it with the
// middle one; the reader takes the middle one when it is newer than its own.
//
// One writer thread and one reader thread. The writer fills the whole value
// each time (its copy holds whatever it held two publications ago).
template <typename T>
class LatestSnapshot
{
public:
    LatestSnapshot() = default;
    LatestSnapshot(const LatestSnapshot&) = delete;
    LatestSnapshot& operator=(const LatestSnapshot&) = delete;

    // Writer: the copy to fill before publish().
    T& toWrite() { return slots[back]; }
    // Writer: makes the filled copy the latest.
    void publish() { back = middle.exchange(back | kNewer, std::memory_order_acq_rel) & kSlot; }

    // Reader: the latest published value (or the first, value-initialised, one).
    const T& latest()
    {
        if ((middle.load(std::memory_order_acquire) & kNewer) != 0)
            front = middle.exchange(front, std::memory_order_acq_rel) & kSlot;
        return slots[front];
    }

private:
    static constexpr int kSlot = 3;
    static constexpr int kNewer = 4;

    T slots[3]{};
    int back = 0; // writer's
    std::atomic<int> middle{1};
    int front = 2; // reader's
};
