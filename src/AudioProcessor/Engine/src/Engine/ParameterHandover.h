#pragma once

#include <atomic>
#include <cstdint>

namespace vlm::mivo
{
// Parameter values on their way from the editing side to the audio thread, in
// the order they were set: a ring of fixed room. One side offers, holding the
// edit lock; the other applies, holding the engine lock (the audio thread at
// the start of a block, or an edit that must set them before its own change).
// Neither side waits or allocates.
class ParameterHandover
{
public:
    static constexpr uint32_t kRoom = 128;

    // Edit lock held. False, taking nothing, when the ring is full.
    bool offer(int index, float value)
    {
        const uint32_t w = written.load(std::memory_order_relaxed);
        if (w - applied.load(std::memory_order_acquire) >= kRoom)
            return false;
        entries[w % kRoom] = {index, value};
        written.store(w + 1, std::memory_order_release);
        return true;
    }

    // Engine lock held: apply(index, value) for every value offered and not
    // yet applied, oldest first.
    template <typename Apply>
    void applyAll(Apply&& apply)
    {
        uint32_t r = applied.load(std::memory_order_relaxed);
        const uint32_t w = written.load(std::memory_order_acquire);
        if (r == w)
            return;
        for (; r != w; ++r)
            apply(entries[r % kRoom].index, entries[r % kRoom].value);
        applied.store(r, std::memory_order_release);
    }

    // Edit lock held: true once every value offered has been applied, and
    // what applying them wrote is visible to this thread.
    bool allApplied() const
    {
        return applied.load(std::memory_order_acquire) == written.load(std::memory_order_relaxed);
    }

private:
    struct Entry
    {
        int index;
        float value;
    };
    Entry entries[kRoom] = {};
    std::atomic<uint32_t> written{0};
    std::atomic<uint32_t> applied{0};
};
} // namespace vlm::mivo
