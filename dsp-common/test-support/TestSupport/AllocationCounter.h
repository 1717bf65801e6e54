#pragma once

// Counts heap allocations made by this thread while armed, so a test can
// show that steady-state processing never allocates. A program that calls
// arm() gets this library's replacement of the global operator new with it.
namespace alloc_counter
{
void arm();
// Stops counting and returns the number of allocations since arm().
long disarm();
// Frees of memory since arm(), while still armed (a block freed on the audio
// thread may wait for the allocator's lock as an allocation may).
long frees();
} // namespace alloc_counter
