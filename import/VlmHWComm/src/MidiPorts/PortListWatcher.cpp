#include "MidiPorts/PortListWatcher.h"

namespace vlmhw
{
PortListWatcher::PortListWatcher(ListPorts listPorts, std::chrono::milliseconds interval,
                                 std::function<void()> onChange)
    : listPorts(std::move(listPorts)), interval(interval), onChange(std::move(onChange))
{
    // The first list is taken here, so that a change made once the watcher
    // exists is a change even when its thread starts late.
    thread = std::thread([this, first = this->listPorts()]() mutable { run(std::move(first)); });
}

PortListWatcher::~PortListWatcher()
{
    {
        std::lock_guard<std::mutex> scope(mutex);
        stopping = true;
    }
    wake.notify_all();
    thread.join();
}

void PortListWatcher::run(std::vector<MidiPortInfo> last)
{
    std::unique_lock<std::mutex> lock(mutex);
    while (!wake.wait_for(lock, interval, [this] { return stopping; }))
    {
        lock.unlock();
        std::vector<MidiPortInfo> now = listPorts();
        if (now != last)
        {
            last = std::move(now);
            onChange();
        }
        lock.lock();
    }
}
} // namespace vlmhw
