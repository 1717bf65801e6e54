// Block changes of the document while a device is connected: what the page
// hears and what the device gets, by the change's sender flags.
#include "Editor/DeviceBlockRelay.h"

#include "DeviceIdTables.h"
#include "SimulatedHead.h"

#include <gtest/gtest.h>

namespace device_block_relay_test
{
using Bytes = SimulatedHead::Bytes;

struct DeviceBlockRelay : ::testing::Test
{
    SimulatedHead head;
    std::vector<std::string> scripts;
    const int cabinet = vlmhw::GetFxStringToIdTable().at("mivo.cab2");

    void change(const std::string& blockId, const std::string& event, std::shared_ptr<VlmVariant> value,
                const unsigned char* flags)
    {
        // The relay is called directly with a callback that collects the page's scripts, so no
        // page or message loop is needed. A null flags pointer stands for a change that carries no
        // sender tag.
        vlm::device::relayBlockChange(blockId, event, flags, {{"newValue", std::move(value)}}, *head.context,
                                      [this](const std::string& script) { scripts.push_back(script); });
    }
};

TEST_F(DeviceBlockRelay, AParameterChangeGoesWhereTheSenderFlagsAllow)
{
    struct Case
    {
        const char* name;
        const unsigned char* flags;
        bool page;
        bool device;
    };
    // The flags are passed by pointer, so the values need variables that outlive the table. Bit 0
    // keeps the change from the page and bit 1 from the device; 3 sets both and nobody is told.
    const unsigned char one = 1, two = 2, three = 3;
    const Case cases[] = {
        {"no tag", nullptr, true, true},
        {"not to the page", &one, false, true},
        {"not to the device", &two, true, false},
        {"neither", &three, false, false},
    };
    for (const Case& c : cases)
    {
        scripts.clear();
        change("mivo.cab2", "change:#3", __VlmValue__<float>(0.25f), c.flags);
        const std::vector<std::string> expected =
            c.page ? std::vector<std::string>{"Native.onNativeNotify(\"Remote.ParamChanged\","
                                              "{\"block_id\":\"mivo.cab2\",\"param_index\":3,\"value\":0.25})"}
                   : std::vector<std::string>{};
        EXPECT_EQ(scripts, expected) << c.name;
        // Two rounds each expect exactly one message although the head is never cleared between
        // them, so heard() must hand over only what came since it was last read.
        EXPECT_EQ(head.heard(4), c.device ? std::vector<Bytes>{SimulatedHead::parameter(cabinet, 3, 0.25f)}
                                          : std::vector<Bytes>{})
            << c.name;
    }
}

TEST_F(DeviceBlockRelay, AnOnOffChangeOfABlockTheDeviceLacksReachesOnlyThePage)
{
    change("mivo.cab2", "change:isActive", __VlmValue__<bool>(false), nullptr);
    EXPECT_EQ(head.heard(21), std::vector<Bytes>{SimulatedHead::onOff(cabinet, false)});
    const unsigned char two = 2;
    change("mivo.cab2", "change:isActive", __VlmValue__<bool>(true), &two);
    EXPECT_TRUE(head.heard(21).empty());

    scripts.clear();
    // A parameter change of a block without a device id is dropped for the page too, while its
    // on/off change still reaches the page. The two kinds of event differ here, so they can't
    // share one early exit.
    change("mivo.notOnTheDevice", "change:#1", __VlmValue__<float>(0.5f), nullptr);
    EXPECT_TRUE(scripts.empty());
    change("mivo.notOnTheDevice", "change:isActive", __VlmValue__<bool>(true), nullptr);
    EXPECT_EQ(scripts, std::vector<std::string>{"Native.onNativeNotify(\"Remote.ActiveChanged\",\"mivo.notOnTheDevice\")"});
    EXPECT_TRUE(head.heard(4).empty());
    EXPECT_TRUE(head.heard(21).empty());
}

TEST_F(DeviceBlockRelay, OtherPropertiesAndMalformedIndexesAreIgnored)
{
    // After "change:#" the rest must be a plain index: no digits, a leading letter and a minus
    // sign are all turned away, and so are other properties and other events.
    for (const char* event : {"change:name", "change:#", "change:#x1", "change:#-1", "add"})
        change("mivo.cab2", event, __VlmValue__<float>(1.0f), nullptr);
    EXPECT_TRUE(scripts.empty());
    EXPECT_TRUE(head.heard(4).empty());
    EXPECT_TRUE(head.heard(21).empty());
}
} // namespace device_block_relay_test
