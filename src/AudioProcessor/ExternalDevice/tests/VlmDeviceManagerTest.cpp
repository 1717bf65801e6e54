/*
 * Checks how VlmDeviceManager hands out the current device context: none at first, then the shared
 * one that was set, until it is replaced by null. The context is held statically by the manager,
 * so the fixture clears it after each test to keep the tests independent of their order.
 */
#include "ExternalDevice/VlmDeviceManager.h"

#include "RecordingDeviceContext.h"
#include "VlmDeviceSession.h"

#include <gtest/gtest.h>

namespace device_manager_test
{
// A request that never reaches a real device.
class NoRequest : public VlmDeviceSession
{
public:
    bool Perform(VlmDevice*) override { return true; }
};

class VlmDeviceManagerTest : public ::testing::Test
{
protected:
    void TearDown() override { VlmDeviceManager::SetDeviceContext(nullptr); }
};

TEST_F(VlmDeviceManagerTest, NoContextUntilTheConnectPathSetsOne)
{
    EXPECT_EQ(VlmDeviceManager::GetDeviceContext(), nullptr);
    EXPECT_FALSE(VlmDeviceManager::IsDeviceConnecting(VlmDeviceManager::GetDeviceContext()));
}

// Despite its name IsDeviceConnecting is true for the state Connected alone; the state Connecting
// itself gives false.
TEST_F(VlmDeviceManagerTest, OnlyAConnectedContextCountsAsConnecting)
{
    auto device = std::make_shared<RecordingDeviceContext>();
    VlmDeviceManager::SetDeviceContext(device);
    ASSERT_EQ(VlmDeviceManager::GetDeviceContext(), device);
    for (DeviceState state : {FirmwareUpdating, Connecting, Failed, Bootloader, AppExpired, FirmwareExpired, Ejected})
    {
        device->state = state;
        EXPECT_FALSE(VlmDeviceManager::IsDeviceConnecting(device)) << state;
    }
    device->state = Connected;
    EXPECT_TRUE(VlmDeviceManager::IsDeviceConnecting(device));
}

TEST_F(VlmDeviceManagerTest, AHeldContextOutlivesItsRemoval)
{
    VlmDeviceManager::SetDeviceContext(std::make_shared<RecordingDeviceContext>());
    // This copy of the shared pointer keeps the context alive once the manager has dropped its
    // own, as happens to a caller in the middle of a request when the device goes.
    const std::shared_ptr<DeviceContext> held = VlmDeviceManager::GetDeviceContext();
    VlmDeviceManager::SetDeviceContext(nullptr);
    EXPECT_EQ(VlmDeviceManager::GetDeviceContext(), nullptr);
    EXPECT_TRUE(held->Perform(NoRequest()));
    EXPECT_EQ(static_cast<const RecordingDeviceContext&>(*held).performedRequests().size(), 1u);
}

TEST_F(VlmDeviceManagerTest, TheFakeAddressesSlotsByTypeAndModel)
{
    RecordingDeviceContext device(5, 5);
    // Five models to a type: 1 * 5 + 2 = 7. A type outside 0 to 4 gives slot 0.
    EXPECT_EQ(device.ToSlotIndex(1, 2), 7);
    EXPECT_EQ(device.ToSlotIndex(5, 0), 0); // past the list
    EXPECT_EQ(device.ToSlotIndex(-1, 0), 0);
}
} // namespace device_manager_test
