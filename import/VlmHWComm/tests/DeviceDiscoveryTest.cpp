/*
 * Checks how devices are found and connected over loopback ports, with simulated devices standing
 * at the far end. ProbeAll asks the ports for devices, keeps those whose firmware name fits the
 * pattern, and stores their descriptors in the finder, where they can be looked up by UUID or its
 * text form. The connection factory searches with the same pattern and hands back a connection
 * that owns a device model. The finder's state is static and shared by all tests, so the fixture
 * clears it after each one.
 */
#include "LoopbackPortSystem.h"
#include "SimulatedDevice.h"
#include "SimulatedDeviceLink.h"
#include "usb_device/DeviceConnection.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include <gtest/gtest.h>

namespace device_discovery_test
{
// Firmware names separated by bars; a device is accepted when its full name equals one of them.
const std::string kPattern = "T3H|KSer|T3MN";

// The ports belong to the fixture, so they outlive the simulated devices that each test creates on
// them as locals.
class DeviceDiscovery : public ::testing::Test
{
protected:
    // The finder is static, so a leftover delegate would be called by later probes with a
    // reference to a vector that has gone, and leftover descriptors would spoil the counts of the
    // next test.
    void TearDown() override
    {
        VlmUsbMidiDeviceFinder::SetOnProbeDelegate({});
        VlmUsbMidiDeviceFinder::Clear();
    }

    // Takes the configuration by value, so the caller's copy keeps its firmware name.
    SimulatedDeviceConfig named(SimulatedDeviceConfig config, const std::string& firmwareName)
    {
        config.firmwareName = firmwareName;
        return config;
    }

    LoopbackPortSystem ports;
    DeviceTimings timings = SimulatedDeviceLink::ShortTimings();
};

TEST_F(DeviceDiscovery, NoT3PortMeansNoDevice)
{
    SimulatedDeviceConfig config = SimulatedDeviceConfig::Head();
    // Only the port name differs from a normal head, so the name alone must keep the device out of
    // the results.
    config.portName = "Other Synth";
    SimulatedDevice other(ports.MakeWire(), config);
    VlmUsbMidiDeviceFinder::ProbeAll(ports, kPattern, timings);
    EXPECT_TRUE(VlmUsbMidiDeviceFinder::GetDescriptors().empty());
    EXPECT_EQ(vlmhw::USBMidiDeviceConnectionFactory(ports, timings).Create(kPattern), nullptr);
}

TEST_F(DeviceDiscovery, FindsAHeadAndConnectsIt)
{
    const SimulatedDeviceConfig config = SimulatedDeviceConfig::Head();
    SimulatedDevice head(ports.MakeWire(), config);
    std::vector<std::string> probed;
    // Collects the UUIDs announced during the probe, to compare them with the stored list: one
    // device must give one call.
    VlmUsbMidiDeviceFinder::SetOnProbeDelegate([&probed](const _T3MidiDeviceDescriptor& found) {
        probed.push_back(VlmUsbMidiDeviceFinder::ConvertUUIDToString(found.uuid));
    });
    VlmUsbMidiDeviceFinder::ProbeAll(ports, kPattern, timings);
    const auto found = VlmUsbMidiDeviceFinder::GetDescriptors();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].uuid, config.uuid);
    EXPECT_EQ(probed, std::vector<std::string>{VlmUsbMidiDeviceFinder::ConvertUUIDToString(config.uuid)});

    _T3MidiDeviceDescriptor byUuid;
    EXPECT_TRUE(VlmUsbMidiDeviceFinder::GetDescriptorByUUID(config.uuid, byUuid));
    auto other = config.uuid;
    // Flipping one bit of the last byte is enough to make the lookup fail, so all eight bytes have
    // to match.
    other[7] ^= 1;
    EXPECT_FALSE(VlmUsbMidiDeviceFinder::GetDescriptorByUUID(other, byUuid));
    EXPECT_TRUE(
        VlmUsbMidiDeviceFinder::GetDescriptorByUUIDString(VlmUsbMidiDeviceFinder::ConvertUUIDToString(config.uuid), byUuid));

    auto connection = vlmhw::USBMidiDeviceConnectionFactory(ports, timings).Create(kPattern);
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->IsConnecting());
    ASSERT_NE(connection->GetModel(), nullptr);
    EXPECT_EQ(connection->GetModel()->GetDeviceType(), vlmhw::kDeviceTypeHead);
    // Taken before Disconnect, which drops the connection's own reference; the model then lives on
    // through this one.
    std::shared_ptr<vlmhw::DeviceModel> held = connection->GetModel();
    EXPECT_TRUE(connection->Disconnect());
    EXPECT_FALSE(connection->IsConnecting());
    EXPECT_EQ(connection->GetModel(), nullptr);
    EXPECT_EQ(held->GetDeviceSpecName(), "MIVO HEAD"); // a holder keeps the model
}

TEST_F(DeviceDiscovery, TheWholeFirmwareNameMustMatch)
{
    SimulatedDeviceConfig mini = SimulatedDeviceConfig::Mini();
    SimulatedDevice exact(ports.MakeWire(), named(SimulatedDeviceConfig::Head(), "T3H"));
    // T3HX begins with T3H, so a search for the pattern anywhere in the name would wrongly accept
    // it and find two devices.
    SimulatedDevice longer(ports.MakeWire(), named(mini, "T3HX"));
    VlmUsbMidiDeviceFinder::ProbeAll(ports, kPattern, timings);
    const auto found = VlmUsbMidiDeviceFinder::GetDescriptors();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].uuid, SimulatedDeviceConfig::Head().uuid);
}

TEST(UuidText, RoundTripAndLength)
{
    // Each byte becomes two lowercase hex digits with the leading zero kept, so 0x01 gives 01 and
    // eight bytes give 16 characters.
    const std::array<uint8_t, 8> uuid{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    EXPECT_EQ(VlmUsbMidiDeviceFinder::ConvertUUIDToString(uuid), "0123456789abcdef");
    std::array<uint8_t, 8> back{};
    ASSERT_TRUE(VlmUsbMidiDeviceFinder::ConvertUUIDStringToByte("0123456789abcdef", back));
    EXPECT_EQ(back, uuid);
    // Text of 15 or 17 characters is refused, and so is text of the right length with a character
    // that is not a hex digit.
    EXPECT_FALSE(VlmUsbMidiDeviceFinder::ConvertUUIDStringToByte("0123456789abcde", back));
    EXPECT_FALSE(VlmUsbMidiDeviceFinder::ConvertUUIDStringToByte("0123456789abcdef0", back));
    EXPECT_FALSE(VlmUsbMidiDeviceFinder::ConvertUUIDStringToByte("0123456789abcdeg", back));
}
} // namespace device_discovery_test
