#pragma once

// A count a thread keeps of its own events while it is armed (the counters
// of allocations and of calls that could wait). Constant-initialised, so a
// thread_local one is ready before any code of the program runs.
struct ThreadCount
{
    bool armed = false;
    long count = 0;

    void arm()
    {
        count = 0;
        armed = true;
    }
    // Unarmed, nothing was counted: a stale count from an earlier arm must not
    // leak into a later check.
    long disarm()
    {
        const long counted = armed ? count : 0;
        armed = false;
        count = 0;
        return counted;
    }
    // Counts one event; true when armed.
    bool add()
    {
        if (armed)
            ++count;
        return armed;
    }
};
