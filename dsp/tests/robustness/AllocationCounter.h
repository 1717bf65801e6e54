#pragma once

// Counts heap allocations made by this thread while armed. The test program
// replaces the global operator new to feed it.
namespace alloc_counter
{
void arm();
// Stops counting and returns the number of allocations since arm().
long disarm();
} // namespace alloc_counter
