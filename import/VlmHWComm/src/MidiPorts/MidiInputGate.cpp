/*
 * Counts the deliveries in progress under the mutex but calls the listener outside it, so the
 * listener may itself call Close.
 */
#include "MidiPorts/MidiInputGate.h"

namespace vlmhw
{
void MidiInputGate::Deliver(const uint8_t* bytes, int length)
{
    MidiInputListener* target = nullptr;
    {
        std::lock_guard<std::mutex> scope(mutex);
        if (listener == nullptr)
            return;
        target = listener;
        ++deliveries;
        deliveringThread = std::this_thread::get_id();
    }
    target->OnMidiInput(bytes, length);
    {
        std::lock_guard<std::mutex> scope(mutex);
        --deliveries;
    }
    idle.notify_all();
}

void MidiInputGate::Close()
{
    std::unique_lock<std::mutex> lock(mutex);
    listener = nullptr;
    const auto self = std::this_thread::get_id();
    // A listener closing its own port is still counted as one delivery, so waiting for zero on its
    // thread would never end.
    idle.wait(lock, [this, self] { return deliveries == 0 || deliveringThread == self; });
}
} // namespace vlmhw
