#include "IPC/FrameBudget.h"

#include <cstdint>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vlm::ipc
{
FrameBudget::Reservation::Reservation(Reservation&& other) noexcept
    : owner(std::exchange(other.owner, nullptr)), size(other.size)
{
}

FrameBudget::Reservation::~Reservation()
{
    if (owner != nullptr)
        owner->release(size);
}

FrameBudget::FrameBudget(std::size_t capacityBytes) : capacity(capacityBytes) {}

FrameBudget& FrameBudget::shared()
{
    // Never destroyed: a reader thread that ended its own connection runs
    // on detached and may still give its frame back while the program exits.
    static FrameBudget* const budget = new FrameBudget(kCapacityBytes);
    return *budget;
}

std::optional<FrameBudget::Reservation> FrameBudget::reserve(std::size_t bytes, const std::atomic<bool>& stop)
{
    if (bytes > capacity)
        return std::nullopt;
    std::unique_lock<std::mutex> scope(lock);
    ++waiters;
    room.wait(scope, [&] { return stop || heldBytes + bytes <= capacity; });
    --waiters;
    if (stop)
        return std::nullopt;
    heldBytes += bytes;
    return Reservation(*this, bytes);
}

void FrameBudget::wake()
{
    // Taken so that a reader between its check and its wait hears it.
    std::lock_guard<std::mutex> scope(lock);
    room.notify_all();
}

std::size_t FrameBudget::held() const
{
    std::lock_guard<std::mutex> scope(lock);
    return heldBytes;
}

std::size_t FrameBudget::waiting() const
{
    std::lock_guard<std::mutex> scope(lock);
    return waiters;
}

void FrameBudget::givePagesBack(void* data, std::size_t size)
{
    if (data == nullptr || size < kTrimAfterBytes)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = (reinterpret_cast<std::uintptr_t>(data) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) / page * page;
    // Only pages wholly inside the block: the allocator's own words lie outside it.
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_DONTNEED);
}

void FrameBudget::release(std::size_t bytes)
{
    {
        std::lock_guard<std::mutex> scope(lock);
        heldBytes -= bytes;
        room.notify_all();
    }
#if defined(__GLIBC__)
    // glibc keeps large freed blocks (a frame's copies, its growing buffer)
    // for later; many readers, each with its own arena, would keep the
    // flood's peak for good.
    if (bytes >= kTrimAfterBytes)
        ::malloc_trim(0);
#endif
}
} // namespace vlm::ipc
