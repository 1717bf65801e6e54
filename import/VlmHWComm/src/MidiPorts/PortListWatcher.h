#pragma once

#include "MidiPorts/MidiPortSystem.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace vlmhw
{
// Reports a change of the MIDI set-up by comparing the port lists at a fixed
// interval, for back ends that are not told of changes.
class PortListWatcher
{
public:
    using ListPorts = std::function<std::vector<MidiPortInfo>()>;

    // listPorts gives inputs and outputs together; the constructor takes the
    // first list. onChange runs on the watcher's thread after a comparison
    // found a difference.
    PortListWatcher(ListPorts listPorts, std::chrono::milliseconds interval, std::function<void()> onChange);
    ~PortListWatcher();

    PortListWatcher(const PortListWatcher&) = delete;
    PortListWatcher& operator=(const PortListWatcher&) = delete;

private:
    void run(std::vector<MidiPortInfo> last);

    const ListPorts listPorts;
    const std::chrono::milliseconds interval;
    const std::function<void()> onChange;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;
};
} // namespace vlmhw
