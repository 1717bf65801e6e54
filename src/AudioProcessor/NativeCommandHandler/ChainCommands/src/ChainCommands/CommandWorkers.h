#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <thread>

// The worker threads of one handler's slow commands. They end with the
// handler instead of outliving it: endAll asks them to stop, wakes their
// waits and joins them; the editor calls it before the page goes, since
// workers end with a script call to the page.
class CommandWorkers
{
public:
    CommandWorkers() = default;
    CommandWorkers(const CommandWorkers&) = delete;
    CommandWorkers& operator=(const CommandWorkers&) = delete;
    ~CommandWorkers() { endAll(); }

    // Runs `body` on a new thread inside the command guard (logged under
    // `name`). Nothing starts once endAll has run.
    void start(const std::string& name, std::function<void()> body);
    // Waits `time` unless asked to end; true when the wait ran out (go on),
    // false when the workers are ending.
    bool pause(std::chrono::milliseconds time);
    bool ending() const { return stopping.load(); }
    void endAll();

private:
    struct Worker
    {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    void joinFinished();

    std::mutex lock;
    std::condition_variable wake;
    std::atomic<bool> stopping{false};
    std::vector<Worker> workers;
};
