#include "SimulatedDeviceLink.h"

bool FindPortsByName(vlmhw::MidiPortSystem& ports, const std::string& name, _T3MidiDeviceDescriptor& out)
{
    std::string input, output;
    for (const auto& port : ports.ListInputs())
        if (input.empty() && port.name.find(name) != std::string::npos)
            input = port.identifier;
    for (const auto& port : ports.ListOutputs())
        if (output.empty() && port.name.find(name) != std::string::npos)
            output = port.identifier;
    if (input.empty() || output.empty())
        return false;
    out.midiInput = input;
    out.midiOutput = output;
    return true;
}

DeviceTimings SimulatedDeviceLink::ShortTimings()
{
    using ms = DeviceTimings::ms;
    DeviceTimings timings;
    // Discovery listens this long after each UUID request, whatever comes: the
    // device's own pace, which a busy machine's simulated device keeps too.
    timings.uuidAnswerWait = ms{1000};
    timings.settleDelay = ms{10};
    // Waits that only a fault runs out of, however loaded the machine: every
    // test expects the answer (a test of a silent device uses SilentTimings).
    timings.replyTimeout = ms{20000};
    timings.protocolVersionTimeout = ms{20000};
    timings.decodeTimeout = ms{20000};
    timings.levelQueryTimeout = ms{100};
    timings.longReplyTimeout = ms{20000};
    timings.presetChunkPause = ms{1};
    timings.arrayChunkPause = ms{1};
    timings.firmwareRestartWait = ms{100};
    timings.webViewPoll = ms{10};
    timings.portListPoll = ms{10};
    return timings;
}

DeviceTimings SimulatedDeviceLink::SilentTimings()
{
    DeviceTimings timings = ShortTimings();
    timings.replyTimeout = DeviceTimings::ms{300};
    timings.longReplyTimeout = DeviceTimings::ms{300};
    return timings;
}

SimulatedDeviceLink::SimulatedDeviceLink(SimulatedDeviceConfig config, DeviceTimings timings)
    : device(ports.MakeWire(), config)
{
    const std::string portName = config.portName;
    link = std::make_unique<VlmUsbMidiT3>(
        config.uuid, ports,
        [this, portName](const std::array<uint8_t, 8>& uuid, _T3MidiDeviceDescriptor& out) {
            out.uuid = uuid;
            return FindPortsByName(ports, portName, out);
        },
        timings);
    link->Open();
}

SimulatedDeviceLink::~SimulatedDeviceLink()
{
    link.reset();
}
