/*
 * Feeds queued calls to one thread at a time and replaces that thread when a call overruns its
 * bound. The Worker state is shared between its owner and the thread's own lambda, so a detached
 * thread still has its mutex and queue after the owner has moved on. The process-wide stuck count
 * rises when a thread is given up and falls when that thread leaves its loop.
 */
#include "App/BoundedCallThread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace
{
// Threads given up and not yet ended, across every BoundedCallThread.
std::atomic<int>& stuckCount()
{
    static std::atomic<int> count{0};
    return count;
}
} // namespace

struct BoundedCallThread::Worker
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<std::function<void()>> calls;
    bool ending = false;
    bool over = false;
    bool givenUp = false;
    std::thread thread;

    static void loop(const std::shared_ptr<Worker>& self)
    {
        for (;;)
        {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(self->mutex);
                self->wake.wait(lock, [&] { return self->ending || !self->calls.empty(); });
                // Waking with an empty queue means `ending` is set; calls still queued are run
                // before the loop ends.
                if (self->calls.empty())
                    break;
                call = std::move(self->calls.front());
                self->calls.pop_front();
            }
            // Runs without the mutex, so that post() and giveUp() can still take it while this
            // call hangs.
            call();
        }
        const std::lock_guard<std::mutex> lock(self->mutex);
        self->over = true;
        if (self->givenUp)
            --stuckCount();
        self->finished.notify_all();
    }

    static std::shared_ptr<Worker> start()
    {
        auto worker = std::make_shared<Worker>();
        worker->thread = std::thread([worker] { loop(worker); });
        return worker;
    }
};

BoundedCallThread::BoundedCallThread(int maxStuck) : maxStuck(maxStuck), worker(Worker::start())
{
}

BoundedCallThread::~BoundedCallThread()
{
    std::unique_lock<std::mutex> lock(worker->mutex);
    worker->ending = true;
    worker->wake.notify_all();
    if (worker->finished.wait_for(lock, std::chrono::milliseconds(endMs), [&] { return worker->over; }))
    {
        lock.unlock();
        worker->thread.join();
        return;
    }
    worker->givenUp = true;
    ++stuckCount();
    lock.unlock();
    worker->thread.detach();
}

bool BoundedCallThread::run(std::function<void()> call, std::chrono::milliseconds bound)
{
    // The count spans all objects: with maxStuck 1, a single thread given up by another object is
    // enough to refuse here.
    if (stuckCount() >= maxStuck)
        return false;
    struct Done
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool done = false;
    };
    // Shared with the queued call, which may set the flag long after this function has returned.
    auto done = std::make_shared<Done>();
    post([call = std::move(call), done] {
        call();
        const std::lock_guard<std::mutex> lock(done->mutex);
        done->done = true;
        done->wake.notify_all();
    });
    std::unique_lock<std::mutex> lock(done->mutex);
    // The bound also covers the time spent on calls queued earlier, not just this one.
    if (done->wake.wait_for(lock, bound, [&] { return done->done; }))
        return true;
    lock.unlock();
    giveUp();
    return false;
}

void BoundedCallThread::post(std::function<void()> call)
{
    const std::lock_guard<std::mutex> lock(worker->mutex);
    worker->calls.push_back(std::move(call));
    worker->wake.notify_all();
}

int BoundedCallThread::stuckThreads()
{
    return stuckCount().load();
}

void BoundedCallThread::giveUp()
{
    {
        const std::lock_guard<std::mutex> lock(worker->mutex);
        // It ends once the stuck call and the calls queued behind it are done.
        worker->ending = true;
        if (!worker->over)
        {
            // Set together with the count under the worker's mutex, so the loop's end cannot slip
            // between them and miss its decrement.
            worker->givenUp = true;
            ++stuckCount();
        }
        worker->wake.notify_all();
    }
    worker->thread.detach();
    worker = Worker::start();
}
