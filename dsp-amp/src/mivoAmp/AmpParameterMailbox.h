#pragma once

#include <atomic>
#include <cstdint>

// Hands parameter changes from the message thread to the audio thread
// without a lock. The message thread posts a value; the audio thread takes
// every pending change at the start of its next block and applies them in the
// order they were last posted, so filter and curve coefficients are only ever
// rewritten between blocks, never while a block reads them.
//
// Values are readable at once from either side (getParameter answers the
// posted value immediately). A parameter posted twice before the audio thread
// runs is applied once, with its latest value.
class AmpParameterMailbox
{
public:
    static constexpr int kCapacity = 32;

    // Message thread.
    void post(int index, float value)
    {
        values[index].store(value, std::memory_order_relaxed);
        stamps[index].store(++clock, std::memory_order_relaxed);
        dirty.fetch_or(1u << index, std::memory_order_release);
    }

    // Stores a value that the caller applies itself (construction, rate change).
    void store(int index, float value) { values[index].store(value, std::memory_order_relaxed); }

    float value(int index) const { return values[index].load(std::memory_order_relaxed); }

    // Forgets pending changes; their values stay readable.
    void discardPending() { dirty.store(0, std::memory_order_relaxed); }

    bool hasPending() const { return dirty.load(std::memory_order_relaxed) != 0; }

    // Audio thread: calls apply(index, value) for every pending change, oldest first.
    template <typename Apply>
    void drain(Apply&& apply)
    {
        uint32_t mask = dirty.exchange(0, std::memory_order_acquire);
        if (mask == 0)
            return;
        int order[kCapacity];
        uint64_t when[kCapacity];
        int count = 0;
        for (int i = 0; i < kCapacity; ++i)
        {
            if ((mask & (1u << i)) == 0)
                continue;
            const uint64_t stamp = stamps[i].load(std::memory_order_relaxed);
            int at = count++;
            while (at > 0 && when[at - 1] > stamp)
            {
                order[at] = order[at - 1];
                when[at] = when[at - 1];
                --at;
            }
            order[at] = i;
            when[at] = stamp;
        }
        for (int k = 0; k < count; ++k)
            apply(order[k], value(order[k]));
    }

private:
    std::atomic<float> values[kCapacity] = {};
    std::atomic<uint64_t> stamps[kCapacity] = {};
    std::atomic<uint32_t> dirty{0};
    uint64_t clock = 0; // written by the posting thread only
};
