/*
 * Replaces the global operator new and delete, passing requests on to the C allocator and
 * reporting them to two per-thread counters. Arming starts both counters and disarming stops both
 * but returns only the allocations, so frees() has to be read first.
 */
#include "TestSupport/AllocationCounter.h"

#include "TestSupport/ThreadCount.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local ThreadCount allocations;
thread_local ThreadCount releases;

void* allocate(std::size_t size)
{
    allocations.add();
    // malloc(0) may return null, which would look like a failure below.
    if (size == 0)
        size = 1;
    if (void* p = std::malloc(size))
        return p;
    throw std::bad_alloc();
}

void release(void* p)
{
    // Deleting null releases nothing, so it is not counted.
    if (p != nullptr)
        releases.add();
    std::free(p);
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    allocations.add();
    const std::size_t a = static_cast<std::size_t>(align);
    // Rounds up to a multiple of the alignment, as aligned_alloc may require: 100 bytes at
    // alignment 64 become 128.
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

namespace alloc_counter
{
void arm()
{
    allocations.arm();
    releases.arm();
}

long disarm()
{
    releases.disarm();
    return allocations.disarm();
}

long frees()
{
    return releases.armed ? releases.count : 0;
}
} // namespace alloc_counter

// The nothrow forms are not defined here; the standard library's defaults call these, so they are
// counted too.
void* operator new(std::size_t size)
{
    return allocate(size);
}
void* operator new[](std::size_t size)
{
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
    return allocateAligned(size, align);
}
void operator delete(void* p) noexcept
{
    release(p);
}
void operator delete[](void* p) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    release(p);
}
// Memory from aligned_alloc goes back through free like any other, so the aligned forms share
// release().
void operator delete(void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    release(p);
}
