#include "usb_device/VlmUsbMidiT3.h"

VlmUsbMidiT3::VlmUsbMidiT3(const std::array<uint8_t, 8>& uuid, vlmhw::MidiPortSystem& ports, T3DescriptorLookup lookup,
                           const DeviceTimings& timings)
    : VlmDevice(timings), uuid(uuid), ports(ports), lookup(std::move(lookup))
{
}

VlmUsbMidiT3::~VlmUsbMidiT3()
{
    Close();
}

bool VlmUsbMidiT3::Open()
{
    _T3MidiDeviceDescriptor found;
    std::string inputIdentifier, outputIdentifier;
    {
        std::lock_guard<std::mutex> scope(portMutex);
        if (lookup && lookup(uuid, found))
            cachedDescriptor = found;
        if (!cachedDescriptor)
            return false;
        inputIdentifier = cachedDescriptor->midiInput;
        outputIdentifier = cachedDescriptor->midiOutput;
    }
    return OpenMidi(inputIdentifier, outputIdentifier);
}

bool VlmUsbMidiT3::OpenMidi(const std::string& inputIdentifier, const std::string& outputIdentifier)
{
    std::unique_lock<std::mutex> lock(portMutex);
    if (input && output)
        return true;
    lock.unlock();
    // Opened outside the lock: an input may deliver at once, and a delegate
    // hearing it may send.
    auto newInput = ports.OpenInput(inputIdentifier, *this);
    if (!newInput)
        return false;
    auto newOutput = ports.OpenOutput(outputIdentifier);
    if (!newOutput)
        return false;
    lock.lock();
    if (input && output)
    {
        // Another thread opened them meanwhile; ours close outside the lock.
        lock.unlock();
        return true;
    }
    std::swap(input, newInput);
    std::swap(output, newOutput);
    lock.unlock();
    return true; // a half-open pair left over from before closes here
}

bool VlmUsbMidiT3::IsOpen()
{
    std::lock_guard<std::mutex> scope(portMutex);
    return input && output;
}

void VlmUsbMidiT3::Close()
{
    std::unique_ptr<vlmhw::MidiInputPort> oldInput;
    std::unique_ptr<vlmhw::MidiOutputPort> oldOutput;
    {
        std::lock_guard<std::mutex> scope(portMutex);
        oldInput = std::move(input);
        oldOutput = std::move(output);
    }
    // Destroyed outside the lock: closing an input waits for a message being
    // delivered, whose delegate may be sending.
    oldInput.reset();
    oldOutput.reset();
}

int VlmUsbMidiT3::Send(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return -1;
    std::lock_guard<std::mutex> scope(portMutex);
    if (!output)
        return -1;
    OnMessageOut(bytes, length);
    return output->Send(bytes, length) ? length : -1;
}

void VlmUsbMidiT3::OnMidiInput(const uint8_t* bytes, int length)
{
    OnMessageIn(bytes, length);
    OnReadNext(bytes, length);
}

void VlmUsbMidiT3::OnMessageIn(const uint8_t*, int)
{
}
void VlmUsbMidiT3::OnMessageOut(const uint8_t*, int)
{
}
