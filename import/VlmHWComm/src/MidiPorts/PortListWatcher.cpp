#include "MidiPorts/PortListWatcher.h"

namespace vlmhw
{
PortListWatcher::PortListWatcher(ListPorts listPorts, std::chrono::milliseconds interval,
                                 std::function<void()> onChange)
    : listPorts(std::move(listPorts)), interval(interval), onChange(std::move(onChange))
{
    thread = std::thread([this] { run(); });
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

void PortListWatcher::run()
{
    std::vector<MidiPortInfo> last = listPorts();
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
