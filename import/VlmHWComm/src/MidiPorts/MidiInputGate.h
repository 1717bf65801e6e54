#pragma once

#include "MidiPorts/MidiPortSystem.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vlmhw
{
// Stands between an input thread and a listener so that closing a port can
// promise: after Close returns, the listener hears nothing more. Close waits
// for a delivery in progress, except on the delivering thread itself (a
// listener that closes its own port).
class MidiInputGate
{
public:
    explicit MidiInputGate(MidiInputListener& listener) : listener(&listener) {}

    void Deliver(const uint8_t* bytes, int length);
    void Close();

private:
    std::mutex mutex;
    std::condition_variable idle;
    MidiInputListener* listener;
    int deliveries = 0;
    std::thread::id deliveringThread;
};
} // namespace vlmhw
