#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

namespace vlm::mivo
{
// Whether the audio thread plays a block, as the editing side sees it: the
// block's count of played blocks moved within the last kQuiet. Longer than
// any block period, and than a busy machine keeps an audio thread waiting.
class PlayingWatch
{
public:
    static constexpr std::chrono::milliseconds kQuiet{100};

    // Audio thread, once per block played.
    void played() { count.store(count.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    // Editing side (edit lock held).
    bool playing()
    {
        const auto now = std::chrono::steady_clock::now();
        const uint32_t c = count.load(std::memory_order_relaxed);
        if (c != seen)
        {
            seen = c;
            movedAt = now;
            moved = true;
        }
        return moved && now - movedAt < kQuiet;
    }

private:
    std::atomic<uint32_t> count{0};
    uint32_t seen = 0;
    std::chrono::steady_clock::time_point movedAt{};
    bool moved = false;
};
} // namespace vlm::mivo
