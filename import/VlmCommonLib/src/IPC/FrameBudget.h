#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

namespace vlm::ipc
{
// The bytes that received frames may hold in memory at once, across every
// connection of the program: a frame's length is reserved when its header
// arrives and given back once its receiver has run (or it was dropped). A
// reader whose frame does not fit waits, reading nothing, so its peer waits
// too; many peers sending the largest frames at once cannot grow the program
// past the budget.
class FrameBudget
{
public:
    static constexpr std::size_t kCapacityBytes = 32u * 1024u * 1024u;
    // A frame this long gives its memory back to the system when it goes:
    // the allocator would otherwise keep it.
    static constexpr std::size_t kTrimAfterBytes = 1024u * 1024u;

    // Bytes reserved for one frame; given back when it goes.
    class Reservation
    {
    public:
        Reservation(Reservation&& other) noexcept;
        Reservation& operator=(Reservation&&) = delete;
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        ~Reservation();

    private:
        friend class FrameBudget;
        Reservation(FrameBudget& budget, std::size_t bytes) : owner(&budget), size(bytes) {}
        FrameBudget* owner;
        std::size_t size;
    };

    explicit FrameBudget(std::size_t capacityBytes);
    // The one every connection uses.
    static FrameBudget& shared();

    // Waits until `bytes` fit; nullopt when `stop` is set first (see wake) or
    // `bytes` could never fit.
    std::optional<Reservation> reserve(std::size_t bytes, const std::atomic<bool>& stop);
    // Lets waiting readers look at their stop flags again.
    void wake();

    std::size_t held() const;
    // Readers waiting for room.
    std::size_t waiting() const;

    // Gives the whole pages of a frame's memory that is about to be freed
    // back to the system, when it is kTrimAfterBytes or longer. The allocator
    // keeps what a thread frees at the top of that thread's arena, where no
    // trimming reaches; the pages' contents are not needed any more.
    static void givePagesBack(void* data, std::size_t size);

private:
    void release(std::size_t bytes);

    const std::size_t capacity;
    mutable std::mutex lock;
    std::condition_variable room;
    std::size_t heldBytes = 0;
    std::size_t waiters = 0;
};
} // namespace vlm::ipc
