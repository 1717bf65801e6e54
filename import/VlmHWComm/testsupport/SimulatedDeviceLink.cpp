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
    timings.uuidAnswerWait = ms{100};
    timings.settleDelay = ms{10};
    timings.replyTimeout = ms{300};
    // Waits that only a fault runs out of: every test expects the answer (a
    // test of the time-out sets its own).
    timings.protocolVersionTimeout = ms{20000};
    timings.decodeTimeout = ms{20000};
    timings.levelQueryTimeout = ms{100};
    timings.longReplyTimeout = ms{300};
    timings.presetChunkPause = ms{1};
    timings.arrayChunkPause = ms{1};
    timings.firmwareRestartWait = ms{100};
    timings.webViewPoll = ms{10};
    timings.portListPoll = ms{10};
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
