#pragma once

#include <chrono>
#include <string>
#include <vector>

// One run of a helper program with its standard output read back. Started
// with posix_spawn, never fork: the caller's process has many threads.
struct ChildProcessRun
{
    bool started = false;
    bool timedOut = false; // killed at the time-out
    bool exitedOk = false; // ended by itself with status 0
    std::string output;    // what it wrote before it ended or was killed
};

// Runs program with arguments, waits at most timeout for it to end, kills and
// reaps it after that. Never leaves a child behind.
ChildProcessRun RunChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                                std::chrono::milliseconds timeout);
