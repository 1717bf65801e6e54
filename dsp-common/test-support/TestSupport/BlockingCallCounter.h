#pragma once

// Counts the calls this thread makes, while armed, that can put it to sleep
// until another thread lets go or time passes: a mutex or read-write lock
// taken with a wait, a condition or semaphore wait, a sleep. A test shows so
// that a real-time path never waits, whatever the machine's load: the count
// does not depend on whether the lock happened to be free. A program that
// calls arm() gets this library's definitions of those C library functions,
// which count and pass each call on, so a call from our code, JUCE or the
// standard library counts alike.
namespace blocking_calls
{
void arm();
// Stops counting and returns the number of calls since arm().
long disarm();
// The first function counted since arm(), or "" (for a failure's message).
const char* first();
} // namespace blocking_calls
