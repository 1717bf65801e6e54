#include "RemoteFixture.h"

#include "FirmwareImageMaker.h"
#include "LocalHttpsServer.h"
#include "UserSettingsDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

const std::string kProgress = R"(Native.onNativeNotify("Remote.FirmwareUpdateProgress",)";

std::string text(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A connected head whose firmware is "T3H", and an https server trusted
// through the handler's authority file.
struct RemoteFirmware : RemoteFixture
{
    void SetUp() override
    {
        RemoteFixture::SetUp();
        tagFirmwareInfo info;
        info.name = {'T', '3', 'H', 0};
        head.context->SetFirmwareInfo(info);
        authority.writePem(caFile);
        stranger.writePem(strangerFile);
        handler().firmware.caFile = caFile.string();
        // The simulated device restarts within 50 ms.
        handler().firmware.switchWait = std::chrono::milliseconds(300);
    }
    void TearDown() override
    {
        RemoteFixture::TearDown();
        fs::remove(caFile);
        fs::remove(strangerFile);
    }
    // Runs the command until its last progress value: the values it sent.
    std::vector<std::string> update(const Json::Value& address)
    {
        EXPECT_EQ(remote("UpdateFirmware", address), true);
        const auto ended = [this] {
            for (const std::string& script : page->allScripts())
                if (script == kProgress + "100)" || script == kProgress + "-1)")
                    return true;
            return false;
        };
        EXPECT_TRUE(pumpUntil(ended, std::chrono::seconds(60)));
        std::vector<std::string> values;
        for (const std::string& script : scriptsAfterWorkers())
            if (script.rfind(kProgress, 0) == 0)
                values.push_back(script.substr(kProgress.size(), script.size() - kProgress.size() - 1));
        return values;
    }
    std::size_t flashed()
    {
        return head.link->device.WithState([](SimulatedDeviceState& state) { return state.flash.size(); });
    }

    SimulatedHead head;
    fs::path caFile = programTempHome() / "firmware-ca.pem";
    fs::path strangerFile = programTempHome() / "firmware-stranger.pem";
    local_https::Authority authority{"Firmware test authority"};
    local_https::Authority stranger{"Another authority"};
    local_https::Server server{authority};
    UserSettingsDocument settings;
};

TEST_F(RemoteFirmware, RefusedImagesGiveOnlyMinusOneAndFlashNothing)
{
    FirmwareImageRecipe mini;
    mini.name = "T3MN";
    server.answer("/mini.bin", {200, text(MakeFirmwareImage(mini))});
    server.answer("/head.bin", {200, text(MakeFirmwareImage({}))});
    FirmwareImageRecipe large;
    large.length = 64 * 1024;
    server.answer("/large.bin", {200, text(MakeFirmwareImage(large))});
    std::vector<uint8_t> broken = MakeFirmwareImage({});
    broken[2000] ^= 1;
    server.answer("/broken.bin", {200, text(broken)});
    // Signed by the trusted authority, but for another host than the address's.
    local_https::Server elsewhere{authority, "firmware.example.org", "DNS:firmware.example.org"};
    elsewhere.answer("/head.bin", {200, text(MakeFirmwareImage({}))});

    struct Case
    {
        std::string address;
        std::string trusted;
        Json::Value cap; // the settings document's size cap; null for none
    };
    std::string http = server.url("/head.bin");
    http.replace(0, 5, "http");
    const std::vector<Case> cases = {
        {http, caFile.string(), {}},                              // not https
        {server.url("/head.bin"), strangerFile.string(), {}},     // certificate of another authority
        {elsewhere.url("/head.bin"), caFile.string(), {}},        // certificate for another host
        {server.url("/missing.bin"), caFile.string(), {}},        // 404
        {server.url("/mini.bin"), caFile.string(), {}},           // another family's image
        {server.url("/broken.bin"), caFile.string(), {}},         // checksum off
        {server.url("/large.bin"), caFile.string(), 32 * 1024},   // over the cap
        {"", caFile.string(), {}},                                // no image file in the application
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.address);
        RemoteFixture::TearDown();
        RemoteFixture::SetUp();
        handler().firmware.caFile = c.trusted;
        settings.set("firmwareMaxImageBytes", c.cap);
        EXPECT_EQ(update(c.address), std::vector<std::string>{"-1"});
        EXPECT_EQ(flashed(), 0u);
        EXPECT_EQ(head.context->GetDeviceState(), Connected);
        EXPECT_FALSE(VlmDeviceManager::disable_flag.load());
    }
    // The handshake completes on the server's side; the client leaves before asking for anything.
    for (const std::string& request : elsewhere.requestsReceived())
        EXPECT_EQ(request.find("GET"), std::string::npos) << request;
}

TEST_F(RemoteFirmware, ParametersOtherThanATextStartNothing)
{
    EXPECT_EQ(remote("UpdateFirmware", Json::Value(3)), false);
    head.context->SetDeviceState(Ejected);
    EXPECT_EQ(remote("UpdateFirmware", Json::Value("")), false);
    EXPECT_TRUE(scriptsAfterWorkers().empty());
}

TEST_F(RemoteFirmware, ACheckedImageIsFlashedWithClampedProgress)
{
    const std::vector<uint8_t> image = MakeFirmwareImage({});
    server.answer("/head.bin", {200, text(image)});
    // A cap of the wrong kind is not taken for one byte: the default applies.
    settings.set("firmwareMaxImageBytes", "1");
    const std::vector<std::string> values = update(server.url("/head.bin"));
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), "100");
    for (std::size_t i = 0; i + 1 < values.size(); ++i)
    {
        const int value = std::stoi(values[i]);
        EXPECT_TRUE(value >= 0 && value <= 99) << value;
    }
    EXPECT_GE(flashed(), image.size());
    EXPECT_EQ(head.context->GetDeviceState(), FirmwareUpdating);
    EXPECT_FALSE(VlmDeviceManager::disable_flag.load());
}
} // namespace
