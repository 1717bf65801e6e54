/*
 * Asks a simulated device for its UUID through real ALSA sequencer ports. JuceVirtualWire gives
 * the SimulatedDevice one virtual input and one virtual output; the link finds that pair by name,
 * sends the request and reads the reply, which comes back through the same wire.
 */
#include "MidiPorts/JuceMidiPortSystem.h"
#include "SimulatedDevice.h"
#include "SimulatedDeviceLink.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// The simulated device on virtual ports of the ALSA sequencer.
class JuceVirtualWire : public SimulatedDeviceWire, private vlmhw::MidiInputListener
{
public:
    bool Plug(const std::string& name, FromHost hearing) override
    {
        // Stored before the input port exists, because a message can arrive as soon as the port is
        // open.
        fromHost = std::move(hearing);
        input = vlmhw::JuceMidiPortSystem::CreateVirtualInput(name, *this);
        output = vlmhw::JuceMidiPortSystem::CreateVirtualOutput(name);
        // If just one port could be created, it stays open until Unplug or destruction.
        return input && output;
    }
    void Unplug() override
    {
        input.reset();
        output.reset();
    }
    void ToHost(const uint8_t* bytes, int length) override
    {
        // Without an output, as after Unplug, the message is dropped.
        if (output)
            output->Send(bytes, length);
    }

private:
    void OnMidiInput(const uint8_t* bytes, int length) override { fromHost(bytes, length); }
    // Declared before the ports, so it is destroyed after them and outlives the input that calls
    // it.
    FromHost fromHost;
    std::unique_ptr<vlmhw::MidiInputPort> input;
    std::unique_ptr<vlmhw::MidiOutputPort> output;
};
} // namespace

TEST(JuceMidiSmoke, UuidExchangeOverVirtualPorts)
{
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
        GTEST_SKIP() << "no ALSA sequencer (/dev/snd/seq)";

    const SimulatedDeviceConfig config = SimulatedDeviceConfig::Head();
    SimulatedDevice device(std::make_unique<JuceVirtualWire>(), config);
    vlmhw::JuceMidiPortSystem ports(SimulatedDeviceLink::ShortTimings());
    _T3MidiDeviceDescriptor found;
    ASSERT_TRUE(FindPortsByName(ports, config.portName, found)) << "the virtual ports are listed";
    // The finder ignores the UUID it is asked for and returns the ports found by name, so the link
    // needs no discovery.
    VlmUsbMidiT3 link(config.uuid, ports, [&](const std::array<uint8_t, 8>&, _T3MidiDeviceDescriptor& out) {
        out = found;
        return true;
    });
    ASSERT_TRUE(link.Open());
    // The discovery's question, on the firmware id as the finder asks it.
    const auto request = Frame(0, 2, 18);
    ASSERT_EQ(link.Send(request.data(), static_cast<int>(request.size())), static_cast<int>(request.size()));
    uint8_t reply[1024] = {};
    const int length = link.ReadNext(0, reply, sizeof reply, 2000);
    ASSERT_GT(length, 0);
    ASSERT_TRUE(VlmSysEx::IsVlmSysEx(reply, length));
    EXPECT_EQ(VlmSysEx::GetOpMsb(reply, length), 3);
    EXPECT_EQ(VlmSysEx::GetOpLsb(reply, length), 18);
    uint8_t uuid[768] = {};
    // Exactly eight bytes must come back, so the comparison below cannot run into the zeros the
    // area started with.
    ASSERT_EQ(VlmSysEx::GetOpData8(reply, length, uuid, sizeof uuid), 8);
    EXPECT_TRUE(std::equal(config.uuid.begin(), config.uuid.end(), uuid));
    link.Close();
}
