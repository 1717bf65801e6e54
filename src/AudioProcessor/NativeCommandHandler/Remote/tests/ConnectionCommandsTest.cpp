/*
 * Checks the commands that list, name, eject and reset the device, along with the version queries.
 * The fixtures build on each other: no device, then a simulated head, then three devices found by
 * a port probe. Direct answers are compared with what `remote` returns, while later results are
 * read from the page's scripts or, in one test, from a client on the editor's socket. Tests move
 * the head between states by hand to see which answers fall back to the defaults used without a
 * device.
 */
#include "RemoteFixture.h"

#include "IpcTestPeer.h"
#include "LoopbackPortSystem.h"
#include "SimulatedDevice.h"
#include "SocketSession.h"
#include "usb_device/VlmUsbMidiDeviceFinder.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
using RemoteWithoutDevice = RemoteFixture;

TEST_F(RemoteWithoutDevice, AnswersDefaultsAndSendsNothing)
{
    // The page gets a version text even without a device, so callers cannot take any well-formed
    // version as proof of a connection.
    EXPECT_EQ(remote("GetBootloaderVersion"), "999.999.999.999");
    EXPECT_EQ(remote("GetCurrentFirmwareVersion"), "999.999.999.999");
    EXPECT_EQ(remote("FactoryDefault"), false);
    EXPECT_EQ(remote("UpdateDeviceName", Json::Value(Json::objectValue)), false);
    EXPECT_TRUE(remote("GetDevices").isNull());
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

TEST_F(RemoteWithoutDevice, DisconnectStillStopsDeviceEvents)
{
    // The answer and the side effect are separate: false says nothing was ejected, yet device
    // events are off afterwards.
    EXPECT_EQ(remote("Disconnect"), false);
    EXPECT_FALSE(editor->deviceEventsEnabled.load());
}

struct RemoteOnHead : RemoteFixture
{
    SimulatedHead head;
};

TEST_F(RemoteOnHead, VersionsComeFromTheConnection)
{
    // The two versions differ in their parts, so an answer that mixed up firmware and bootloader
    // would fail.
    tagFirmwareInfo info;
    info.firmwareVersion = {1, 2, 0, 0};
    info.bootloaderVersion = {1, 0, 0, 7};
    head.context->SetFirmwareInfo(info);
    EXPECT_EQ(remote("GetBootloaderVersion"), "1.0.0.7");
    EXPECT_EQ(remote("GetCurrentFirmwareVersion"), "1.2.0.0");
}

TEST_F(RemoteOnHead, DeviceNameGoesToBothNamesWithTheSerialsStart)
{
    Json::Value params(Json::objectValue);
    params["name"] = "Stage Left";
    EXPECT_EQ(remote("UpdateDeviceName", params), true);
    // Only the ten bytes of "Stage Left" are compared; whatever the stored setting holds after
    // them is left open.
    const auto stored = head.link->device.WithState([](SimulatedDeviceState& state) { return state.Setting(17); });
    EXPECT_EQ(std::string(stored.begin(), stored.end()).substr(0, 10), "Stage Left");
    const auto frames = head.link->device.ReceivedFrames(1, 23);
    ASSERT_FALSE(frames.empty());
    // The first four payload bytes are skipped and the rest is read as text. It must be the
    // serial's first characters followed by the name with nothing between them.
    const std::string bluetooth(frames.back().payload.begin() + 4, frames.back().payload.end());
    EXPECT_EQ(bluetooth, "KV47Stage Left");
}

TEST_F(RemoteOnHead, RefusedNamesSendNothing)
{
    // The explicit length 3 keeps the zero byte inside the text; built from the bare literal, the
    // string would end after "a" and be an ordinary name.
    const std::vector<Json::Value> refused = {
        Json::Value("seventeen bytes!!"),    // the device keeps 16
        Json::Value(std::string("a\0b", 3)), // would end early on the device
        Json::Value(42),                     // not a text
    };
    for (const Json::Value& name : refused)
    {
        Json::Value params(Json::objectValue);
        params["name"] = name;
        // Cleared for each name, so a message seen afterwards belongs to the name being tried.
        head.link->device.ClearReceived();
        EXPECT_EQ(remote("UpdateDeviceName", params), false) << name.toStyledString();
        EXPECT_TRUE(head.link->device.Received().empty()) << name.toStyledString();
    }
    // The boundary from the other side: 16 bytes are accepted where 17 were refused.
    Json::Value sixteen(Json::objectValue);
    sixteen["name"] = "sixteen bytes!!!";
    EXPECT_EQ(remote("UpdateDeviceName", sixteen), true);
}

TEST_F(RemoteOnHead, FactoryDefaultNotifiesItsOutcome)
{
    // True only says the reset was started; the outcome arrives later as the single notice checked
    // below.
    EXPECT_EQ(remote("FactoryDefault"), true);
    const auto scripts = scriptsAfterWorkers();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0], R"(Native.onNativeNotify("Remote.FactoryDefaultResult",true))");
}

TEST_F(RemoteOnHead, EachBroadcastCarriesItsOwnTransactionId)
{
    ipc_test::RecordingClient client;
    // The client connects before the commands run, so that both notices reach it.
    ASSERT_TRUE(editor_socket::connect(client));
    EXPECT_EQ(remote("FactoryDefault"), true);
    EXPECT_EQ(remote("FactoryDefault"), true);
    const std::vector<Json::Value> got = editor_socket::notices(client, 2);
    ASSERT_EQ(got.size(), 2u);
    Json::Value result(Json::objectValue);
    result["result"] = true;
    for (const Json::Value& notice : got)
    {
        EXPECT_EQ(notice["notify"], "Remote.FactoryDefaultResult");
        EXPECT_EQ(notice["param"], result);
        // A UUID written with dashes has 32 hex digits and 4 dashes, 36 characters.
        EXPECT_EQ(notice["tid"].asString().size(), 36u) << "a dashed UUID";
    }
    EXPECT_NE(got[0]["tid"], got[1]["tid"]);
}

TEST_F(RemoteOnHead, DisconnectEjectsOnceAndAlwaysStopsEvents)
{
    EXPECT_EQ(remote("Disconnect"), true);
    EXPECT_EQ(head.context->GetDeviceState(), Ejected);
    // Switched on again by hand, otherwise the second Disconnect could do nothing and the last
    // check would still pass.
    editor->deviceEventsEnabled = true;
    EXPECT_EQ(remote("Disconnect"), false);
    EXPECT_EQ(head.context->GetDeviceState(), Ejected);
    EXPECT_FALSE(editor->deviceEventsEnabled.load());
}

TEST_F(RemoteOnHead, WrongStatesKeepDefaults)
{
    // A device is present but not in the connected state, and the answers must equal those given
    // with no device at all.
    head.context->SetDeviceState(FirmwareExpired);
    EXPECT_EQ(remote("GetBootloaderVersion"), "999.999.999.999");
    EXPECT_EQ(remote("FactoryDefault"), false);
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

// Three devices on the ports, the first of them the connected head.
struct RemoteDeviceList : RemoteOnHead
{
    void SetUp() override
    {
        RemoteOnHead::SetUp();
        // The devices differ in the last uuid byte and the port name, giving "T3 Device 1" to "T3
        // Device 3". They have to be on the ports before the probe runs.
        for (uint8_t last : {0x01, 0x02, 0x03})
        {
            SimulatedDeviceConfig config = SimulatedDeviceConfig::Head();
            config.uuid[7] = last;
            config.portName = "T3 Device " + std::to_string(last);
            found.push_back(std::make_unique<SimulatedDevice>(ports.MakeWire(), config));
        }
        VlmUsbMidiDeviceFinder::ProbeAll(ports, VlmDeviceManager::GetDeviceNameRegex(),
                                         SimulatedDeviceLink::ShortTimings());
        ASSERT_EQ(VlmUsbMidiDeviceFinder::GetDescriptors().size(), 3u);
    }
    void TearDown() override
    {
        // The finder keeps its descriptors in static state that outlives the fixture, so they are
        // cleared before `ports` is destroyed and before another test looks at them.
        VlmUsbMidiDeviceFinder::Clear();
        RemoteOnHead::TearDown();
    }
    Json::Value listed()
    {
        EXPECT_TRUE(remote("GetDevices").isNull());
        const auto scripts = scriptsAfterWorkers();
        // EXPECT is used because ASSERT cannot appear in a function that returns a value. On a
        // mismatch a null value is returned, and the caller's size check then fails.
        EXPECT_EQ(scripts.size(), 1u);
        const std::string prefix = R"(Native.onNativeNotify("Remote.Devices",)";
        if (scripts.size() != 1 || scripts[0].rfind(prefix, 0) != 0)
            return {};
        Json::Value devices;
        // The script is the prefix, the JSON list and one closing bracket; the extra 1 taken from
        // the length drops that bracket before parsing.
        Json::Reader().parse(scripts[0].substr(prefix.size(), scripts[0].size() - prefix.size() - 1), devices);
        return devices;
    }

    LoopbackPortSystem ports;
    // Declared after `ports`, so the devices are destroyed before the ports whose wires they use.
    std::vector<std::unique_ptr<SimulatedDevice>> found;
};

TEST_F(RemoteDeviceList, TheCurrentDeviceShowsItsStateAndName)
{
    const Json::Value devices = listed();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]["status"], "connected");
    EXPECT_EQ(devices[0]["name"], "MIVO HEAD");
    EXPECT_EQ(devices[0]["uuid"], "4845414400000001");
    // Devices that are merely found have no open connection here: they are listed as ready, with
    // no real name and no serial number field.
    for (int i : {1, 2})
    {
        EXPECT_EQ(devices[i]["status"], "ready");
        EXPECT_EQ(devices[i]["name"], "unknown");
        EXPECT_FALSE(devices[i].isMember("sn"));
    }
}

TEST_F(RemoteDeviceList, AnOldFirmwareAddsVersionsAndIdentity)
{
    // The name falls back to "unknown" in this state, although the same device shows its name when
    // connected; in exchange the entry gains the version, serial and type fields.
    head.context->SetDeviceState(FirmwareExpired);
    const Json::Value devices = listed();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0]["status"], "fw_exp");
    EXPECT_EQ(devices[0]["name"], "unknown");
    EXPECT_EQ(devices[0]["newerFWVer"], ""); // no image file
    EXPECT_EQ(devices[0]["sn"], head.context->GetSerialNumber());
    EXPECT_EQ(devices[0]["type"], head.context->GetDeviceSpecName());
    EXPECT_TRUE(devices[0]["currentFWVer"].isString());
}
} // namespace
