/*
 * Asks each MIDI output with a fitting name for a UUID, listens on the fitting inputs, and keeps
 * the devices whose firmware name matches a pattern. ProbeAll drives it: askForUuids gathers
 * descriptors through ProbeAnswers, nameMatches opens each found device once, and the survivors
 * replace the list behind state(). Lookups read a copy of that list or hold its lock briefly. The
 * list, the probe run and the delegate have separate mutexes, so a delegate can read the list
 * while a probe is running.
 */
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include "VlmSysEx.h"
#include "firmware/FirmwareSessions.h"
#include "usb_device/VlmUsbMidiT3.h"

#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <thread>

namespace
{
// Request and reply share one opcode and are told apart only by the action, so a listener that
// hears the request itself does not take it for an answer.
constexpr uint8_t kUuidAction = 2;
constexpr uint8_t kUuidReplyAction = 3;
constexpr uint8_t kUuidOpcode = 18;
constexpr int kUuidSize = 8;

struct FinderState
{
    std::mutex listMutex; // the list only; held to copy or replace it
    std::vector<_T3MidiDeviceDescriptor> list;
    std::mutex probeMutex; // one probe at a time
    std::mutex callbackMutex;
    VlmUsbMidiDeviceFinder::OnProbe onProbe;
};

FinderState& state()
{
    static FinderState instance;
    return instance;
}

// Collects the UUID answers of one probe.
class ProbeAnswers
{
public:
    // Must precede the send: an answer takes whichever output is set when it arrives.
    void SetOutput(const std::string& identifier)
    {
        std::lock_guard<std::mutex> scope(mutex);
        output = identifier;
    }

    // One answer per input: later ones are ignored.
    void OnAnswer(const std::string& input, const uint8_t* bytes, int length)
    {
        if (!VlmSysEx::IsVlmSysEx(bytes, length) || VlmSysEx::GetOpMsb(bytes, length) != kUuidReplyAction
            || VlmSysEx::GetOpLsb(bytes, length) != kUuidOpcode)
            return;
        uint8_t payload[1024] = {};
        if (VlmSysEx::GetOpData8(bytes, length, payload, static_cast<int>(sizeof payload)) < kUuidSize)
            return;
        _T3MidiDeviceDescriptor descriptor;
        std::copy(payload, payload + kUuidSize, descriptor.uuid.begin());
        descriptor.midiInput = input;
        {
            std::lock_guard<std::mutex> scope(mutex);
            if (!answered.emplace(input, true).second)
                return;
            descriptor.midiOutput = output;
            found.push_back(descriptor);
        }
        VlmUsbMidiDeviceFinder::OnProbe onProbe;
        {
            // Copied under the lock and called without it, so the delegate may replace itself
            // through SetOnProbeDelegate. It runs on the delivering thread, before the firmware
            // name is checked, and so also hears of devices the list will not keep.
            std::lock_guard<std::mutex> scope(state().callbackMutex);
            onProbe = state().onProbe;
        }
        if (onProbe)
            onProbe(descriptor);
    }

    std::vector<_T3MidiDeviceDescriptor> Found()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return found;
    }

private:
    std::mutex mutex;
    std::string output;
    std::map<std::string, bool> answered;
    std::vector<_T3MidiDeviceDescriptor> found;
};

// Adds the port's identifier to each message, because the callback carries only bytes.
class ProbeInput : public vlmhw::MidiInputListener
{
public:
    ProbeInput(ProbeAnswers& answers, std::string identifier) : answers(answers), identifier(std::move(identifier)) {}
    void OnMidiInput(const uint8_t* bytes, int length) override { answers.OnAnswer(identifier, bytes, length); }

private:
    ProbeAnswers& answers;
    const std::string identifier;
};

bool isCandidate(const vlmhw::MidiPortInfo& port)
{
    return port.name.find("T3") != std::string::npos;
}

std::vector<_T3MidiDeviceDescriptor> askForUuids(vlmhw::MidiPortSystem& ports, const DeviceTimings& timings)
{
    // Destruction runs in reverse order: the inputs close first, then their listeners go, then the
    // answers they refer to. Reordering these three would let a late message reach a destroyed
    // object.
    ProbeAnswers answers;
    std::vector<std::unique_ptr<ProbeInput>> listeners;
    std::vector<std::unique_ptr<vlmhw::MidiInputPort>> inputs;
    // The inputs are opened before the first request goes out, so that no early answer is lost.
    for (const auto& port : ports.ListInputs())
    {
        if (!isCandidate(port))
            continue;
        auto listener = std::make_unique<ProbeInput>(answers, port.identifier);
        if (auto input = ports.OpenInput(port.identifier, *listener))
        {
            inputs.push_back(std::move(input));
            listeners.push_back(std::move(listener));
        }
    }
    uint8_t request[16] = {};
    const int length = VlmSysEx::ComposeVlmSysEx(0, kUuidAction, kUuidOpcode, nullptr, 0, request);
    for (const auto& port : ports.ListOutputs())
    {
        if (!isCandidate(port))
            continue;
        auto output = ports.OpenOutput(port.identifier);
        if (!output)
            continue;
        answers.SetOutput(port.identifier);
        output->Send(request, length);
        // Holds back the next SetOutput so that an answer within this time is paired with the
        // output just asked. The waits add up: three outputs take three times uuidAnswerWait.
        std::this_thread::sleep_for(timings.uuidAnswerWait);
    }
    inputs.clear(); // waits for an answer being delivered
    return answers.Found();
}

bool nameMatches(vlmhw::MidiPortSystem& ports, const _T3MidiDeviceDescriptor& descriptor, const std::regex& pattern,
                 const DeviceTimings& timings)
{
    // The lookup hands back this descriptor because the shared list was emptied before the probe
    // and does not hold the device yet.
    VlmUsbMidiT3 device(
        descriptor.uuid, ports,
        [&descriptor](const std::array<uint8_t, 8>&, _T3MidiDeviceDescriptor& out) {
            out = descriptor;
            return true;
        },
        timings);
    if (!device.Open())
        return false;
    DownloadFirmwareVersionSession version;
    const bool answered = version.Perform(&device);
    device.Close();
    // The record's name up to its first zero, so that "T3H" is compared whole.
    return answered && std::regex_match(version.GetFirmwareInfo().Name(), pattern);
}
} // namespace

void VlmUsbMidiDeviceFinder::ProbeAll(vlmhw::MidiPortSystem& ports, const std::string& pattern,
                                      const DeviceTimings& timings)
{
    std::lock_guard<std::mutex> probe(state().probeMutex);
    // From here until the new list is stored, readers get an empty list or a miss.
    Clear();
    std::vector<_T3MidiDeviceDescriptor> found = askForUuids(ports, timings);
    std::vector<_T3MidiDeviceDescriptor> kept;
    try
    {
        // Compiled after the ports were asked, so a bad pattern still sends requests and calls the
        // delegate, then ends with an empty list.
        const std::regex expression(pattern);
        for (const auto& descriptor : found)
            if (nameMatches(ports, descriptor, expression, timings))
                kept.push_back(descriptor);
    }
    catch (const std::regex_error&)
    {
        kept.clear(); // no pattern, no device can be told apart from a foreign one
    }
    std::lock_guard<std::mutex> scope(state().listMutex);
    state().list = std::move(kept);
}

std::vector<_T3MidiDeviceDescriptor> VlmUsbMidiDeviceFinder::GetDescriptors()
{
    std::lock_guard<std::mutex> scope(state().listMutex);
    return state().list;
}

bool VlmUsbMidiDeviceFinder::GetDescriptorByUUID(const std::array<uint8_t, 8>& uuid, _T3MidiDeviceDescriptor& out)
{
    for (const auto& descriptor : GetDescriptors())
        if (descriptor.uuid == uuid)
        {
            out = descriptor;
            return true;
        }
    return false;
}

// Matches lower-case text only, as ConvertUUIDToString writes it; a miss leaves out unchanged.
bool VlmUsbMidiDeviceFinder::GetDescriptorByUUIDString(const std::string& text, _T3MidiDeviceDescriptor& out)
{
    for (const auto& descriptor : GetDescriptors())
        if (ConvertUUIDToString(descriptor.uuid) == text)
        {
            out = descriptor;
            return true;
        }
    return false;
}

bool VlmUsbMidiDeviceFinder::GetFirstDescriptor(_T3MidiDeviceDescriptor& out)
{
    std::lock_guard<std::mutex> scope(state().listMutex);
    if (state().list.empty())
        return false;
    out = state().list.front();
    return true;
}

// An empty function turns the reports off. A call that already took its copy can still run the old
// delegate after this returns.
void VlmUsbMidiDeviceFinder::SetOnProbeDelegate(OnProbe onProbe)
{
    std::lock_guard<std::mutex> scope(state().callbackMutex);
    state().onProbe = std::move(onProbe);
}

void VlmUsbMidiDeviceFinder::Clear()
{
    std::lock_guard<std::mutex> scope(state().listMutex);
    state().list.clear();
}

std::string VlmUsbMidiDeviceFinder::ConvertUUIDToString(const std::array<uint8_t, 8>& uuid)
{
    static const char* const kDigits = "0123456789abcdef";
    std::string text;
    for (uint8_t byte : uuid)
    {
        // High half first: 0xA5 becomes "a5".
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

bool VlmUsbMidiDeviceFinder::ConvertUUIDStringToByte(const std::string& text, std::array<uint8_t, 8>& out)
{
    if (text.size() != 16)
        return false;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    // Filled apart from out, so a bad digit halfway leaves the caller's array as it was.
    std::array<uint8_t, 8> bytes{};
    for (size_t i = 0; i < bytes.size(); ++i)
    {
        const int high = digit(text[2 * i]);
        const int low = digit(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        // For "3f" this is 3 << 4 | 15, which is 63.
        bytes[i] = static_cast<uint8_t>(high << 4 | low);
    }
    out = bytes;
    return true;
}
