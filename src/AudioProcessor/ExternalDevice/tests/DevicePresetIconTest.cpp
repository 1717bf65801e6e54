/*
 * Checks which cabinet a preset's signal path selects, what form an icon text has, and that
 * FirmwareInfoProxy formats versions and owns its record. Presets are written as JSON text: parse
 * reads it, and chain wraps a list of blocks in the path that GetCabType searches.
 */
#include "ExternalDevice/DevicePresetIcon.h"
#include "ExternalDevice/FirmwareInfoProxy.h"

#include <json/reader.h>
#include <gtest/gtest.h>

#include <memory>

namespace device_preset_icon_test
{
Json::Value parse(const std::string& text)
{
    Json::Value value;
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    // Bad JSON marks the test as failed but does not stop it, so the caller still gets a value.
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &value, &errors)) << text;
    return value;
}

Json::Value chain(const std::string& items)
{
    return parse(R"({"sigPath": {"blocks": {"items": )" + items + "}}}");
}

TEST(DevicePresetIcon, TheFirstCabinetOrLoaderBlockChoosesTheCabinet)
{
    struct Case
    {
        const char* name;
        Json::Value data;
        int blockType;
        int value;
    };
    // The expected value is parameter 0 times 1000 with the fraction cut: 0.004 gives 4, and
    // 0.0079 gives 7, not 8. A cabinet whose row is absent, damaged or too large for an int
    // (1e300) falls back to row 0, while -1 goes with no cabinet or a loader.
    const Case cases[] = {
        {"no cabinet", chain(R"([{"id": "mivo.eq"}])"), 0, -1},
        {"loader", chain(R"([{"id": "mivo.IRLoader"}, {"id": "mivo.cab2"}])"), 1, -1},
        {"cabinet row", chain(R"([{"id": "mivo.cab2", "params": [{"id": 1, "value": 0.5}, {"id": 0, "value": 0.004}]}])"),
         2, 4},
        {"old cabinet", chain(R"([{"id": "mivo.cab", "params": [{"id": 0, "value": 0.0079}]}])"), 2, 7},
        {"celestion", chain(R"([{"id": "mivo.cab2celestion", "params": [{"id": 0, "value": 0.013}]}])"), 3, 13},
        {"no row parameter", chain(R"([{"id": "mivo.cab2", "params": [{"id": 3, "value": 0.2}]}])"), 2, 0},
        {"damaged", parse(R"({"sigPath": ["not", "an", "object"]})"), 0, -1},
        {"damaged block", chain(R"([7, {"id": "mivo.cab2", "params": "none"}])"), 2, 0},
        {"huge row", chain(R"([{"id": "mivo.cab2", "params": [{"id": 0, "value": 1e300}]}])"), 2, 0},
    };
    for (const Case& c : cases)
    {
        const MivoAmp2HelperType::Cab2TypeValue choice = GetCabType(c.data);
        EXPECT_EQ(choice.blockType, c.blockType) << c.name;
        EXPECT_EQ(choice.value, c.value) << c.name;
    }
}

TEST(DevicePresetIcon, AnIconIsADataAddressEvenWithoutPictures)
{
    const std::string icon = MakeDevicePresetIcon(chain("[]"), parse(R"({"displayName": "x"})"), Json::Value());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(icon.rfind("data:image/png;base64,", 0), 0u);
}

TEST(FirmwareInfoProxy, VersionsAsDottedTextAndCopiesOwnTheirRecord)
{
    tagFirmwareInfo info;
    info.bootloaderVersion = {1, 0, 0, 2};
    info.firmwareVersion = {1, 10, 0, 255};
    FirmwareInfoProxy proxy(info);
    FirmwareInfoProxy copy(proxy);
    // Changing the caller's record after the copies were made shows that neither proxy refers to
    // it.
    info.firmwareVersion = {0, 0, 0, 0};
    EXPECT_EQ(proxy.GetVersionString(), "1.10.0.255");
    EXPECT_EQ(proxy.GetBootloaderVersionString(), "1.0.0.2");
    FirmwareInfoProxy moved(std::move(proxy));
    EXPECT_EQ(moved.GetVersionString(), "1.10.0.255");
    EXPECT_EQ(copy.GetVersionString(), "1.10.0.255");
    copy = FirmwareInfoProxy(info);
    EXPECT_EQ(copy.GetVersionString(), "0.0.0.0");
}
} // namespace device_preset_icon_test
