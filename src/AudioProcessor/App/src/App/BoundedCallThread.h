#pragma once

#include <chrono>
#include <functional>
#include <memory>

// Runs calls that may never return (libjack's, when the server dies under
// them) on a thread of its own, so that their caller waits a bounded time.
// A call still running when its time is up is left to that thread, which is
// given up: it ends when the call does, and the next call gets a new
// thread. A call must therefore own what it uses (copies, shared pointers),
// never its caller's locals. While `maxStuck` given-up threads are still
// stuck, calls are refused at once.
class BoundedCallThread
{
public:
    explicit BoundedCallThread(int maxStuck = 4);
    // Waits `endMs` at most for the queued calls, then leaves them.
    ~BoundedCallThread();
    BoundedCallThread(const BoundedCallThread&) = delete;
    BoundedCallThread& operator=(const BoundedCallThread&) = delete;

    // Runs `call` there; false when it did not finish within `bound` (it is
    // left running) or was refused.
    bool run(std::function<void()> call, std::chrono::milliseconds bound);
    // Queues `call` and returns.
    void post(std::function<void()> call);
    // Given-up threads (of all) whose call has not returned yet.
    static int stuckThreads();

    static constexpr int endMs = 2000;

private:
    struct Worker;
    void giveUp();

    const int maxStuck;
    std::shared_ptr<Worker> worker;
};
