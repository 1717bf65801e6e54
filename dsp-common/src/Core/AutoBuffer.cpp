/*
 * Out-of-line half of the buffer: reallocation, summing and release.
 */
#include "Core/AutoBuffer.h"

#include <cstddef>
#include <new>

float* AutoBuffer::reallocateTo(int n)
{
    // Emptied before new[], so a throw leaves no dangling pointer or stale count.
    reset();
    if (n < 0)
        throw std::bad_alloc();
    data = new float[static_cast<std::size_t>(n)]();
    count = n;
    owns = true;
    return data;
}

AutoBuffer& AutoBuffer::operator+=(AutoBuffer& other)
{
    if (other.count != count)
        return *this;
    for (int32_t i = 0; i < count; ++i)
        data[i] += other.data[i];
    return *this;
}

void AutoBuffer::reset()
{
    // A borrowed pointer is dropped without being freed.
    if (owns)
        delete[] data;
    count = 0;
    data = nullptr;
    owns = false;
}
