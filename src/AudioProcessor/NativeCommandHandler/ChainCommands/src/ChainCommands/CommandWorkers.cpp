/*
 * Owns a list of threads that start adds to and endAll empties, with one mutex guarding the list
 * and the stop flag. Each thread raises its own flag as its last step, which lets a later start
 * join it almost without waiting.
 */
#include "ChainCommands/CommandWorkers.h"

#include "NativeCommandHandler/CommandGuard.h"

void CommandWorkers::start(const std::string& name, std::function<void()> body)
{
    std::lock_guard<std::mutex> scope(lock);
    if (stopping)
        return;
    joinFinished();
    // Shared, because the Worker may move within the vector while the thread still has to write
    // the flag.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([name, body = std::move(body), finished] {
        vlm::commands::runGuardedThread(name, body);
        *finished = true;
    });
    workers.push_back({std::move(thread), std::move(finished)});
}

bool CommandWorkers::pause(std::chrono::milliseconds time)
{
    std::unique_lock<std::mutex> scope(lock);
    // The predicate is tested again on each wake, so a spurious one does not cut the wait short.
    return !wake.wait_for(scope, time, [this] { return stopping.load(); });
}

void CommandWorkers::endAll()
{
    std::vector<Worker> ending;
    {
        std::lock_guard<std::mutex> scope(lock);
        // Set under the lock so that a pause cannot miss the wake between its test and its wait.
        stopping = true;
        ending.swap(workers);
    }
    wake.notify_all();
    // Joined outside the lock: a worker waking in pause needs it, and holding it here would
    // deadlock.
    for (Worker& worker : ending)
        if (worker.thread.joinable())
            worker.thread.join();
}

// Under the lock: threads that have ended are joined, so a long run does not
// gather them.
void CommandWorkers::joinFinished()
{
    for (auto it = workers.begin(); it != workers.end();)
    {
        if (*it->finished)
        {
            it->thread.join();
            it = workers.erase(it);
        }
        else
            ++it;
    }
}
