#include "TestSupport/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local bool armed = false;
thread_local long count = 0;
thread_local long freed = 0;

void* allocate(std::size_t size)
{
    if (armed)
        ++count;
    if (size == 0)
        size = 1;
    if (void* p = std::malloc(size))
        return p;
    throw std::bad_alloc();
}

void release(void* p)
{
    if (armed && p != nullptr)
        ++freed;
    std::free(p);
}

void* allocateAligned(std::size_t size, std::align_val_t align)
{
    if (armed)
        ++count;
    const std::size_t a = static_cast<std::size_t>(align);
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
    count = 0;
    freed = 0;
    armed = true;
}

// Unarmed, nothing was counted: a stale count from an earlier arm must not leak into a later check.
long disarm()
{
    const long counted = armed ? count : 0;
    armed = false;
    count = 0;
    freed = 0;
    return counted;
}

long frees()
{
    return armed ? freed : 0;
}
} // namespace alloc_counter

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
