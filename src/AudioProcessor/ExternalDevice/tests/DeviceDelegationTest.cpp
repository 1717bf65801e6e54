#include "ExternalDevice/VlmDeviceManager.h"

#include "RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <atomic>

namespace device_delegation_test
{
// Counts the state changes it is told of; tells the test when it goes.
class CountingDelegation : public VlmDeviceDelegation
{
public:
    explicit CountingDelegation(std::atomic<int>& released) : released(released) {}
    ~CountingDelegation() override { ++released; }

    void OnDisconnect(DeviceContext*) override {}
    // Reads the state from the context during the call, so the recorded values also show that the
    // state is stored before it is announced.
    void OnStateChanged(DeviceContext* context) override { seen.push_back(context->GetDeviceState()); }
    void OnNotifyUIEvent(const std::string&, const Json::Value&) override {}
    Json::Value OnBackupPreset(const std::vector<Json::Value>&, const vlmhw::DeviceModel&) const override { return {}; }
    std::vector<Json::Value> OnLoadBackupPreset(const vlmhw::DeviceModel&, unsigned) const override { return {}; }
    bool HasBackupPreset(const vlmhw::DeviceModel&, unsigned) const override { return false; }
    bool OnDeleteBackupPreset(const vlmhw::DeviceModel&, const std::string&) const override { return false; }
    bool OnDeletePerDeviceBackupPreset(const vlmhw::DeviceModel&) const override { return false; }
    Json::Value GetDefaultPreset() const override { return {}; }

    std::vector<DeviceState> seen;

private:
    std::atomic<int>& released;
};

class DeviceDelegation : public ::testing::Test
{
protected:
    // The installed delegation refers to the fixture's released counter, so it has to go before
    // the fixture does. A disable_flag left set would silence later tests.
    void TearDown() override
    {
        VlmDeviceManager::SetDelegation(nullptr);
        VlmDeviceManager::disable_flag = false;
    }

    // The manager owns the object; the returned pointer is valid until the delegation is replaced
    // and its last holder lets go.
    CountingDelegation* install()
    {
        auto* delegation = new CountingDelegation(released);
        VlmDeviceManager::SetDelegation(delegation);
        return delegation;
    }

    std::atomic<int> released{0};
};

TEST_F(DeviceDelegation, OnlyRealChangesAreAnnounced)
{
    CountingDelegation* delegation = install();
    RecordingDeviceContext context;
    // Starts in a state other than Connecting, so the first call is a real change. Three calls
    // then give two announcements, as the second Connecting changes nothing.
    context.state = FirmwareUpdating;
    VlmDeviceManager::ChangeState(&context, Connecting);
    VlmDeviceManager::ChangeState(&context, Connecting);
    VlmDeviceManager::ChangeState(&context, Connected);
    EXPECT_EQ(delegation->seen, (std::vector<DeviceState>{Connecting, Connected}));
}

TEST_F(DeviceDelegation, DisabledOrWithoutDelegationTheStateIsStoredSilently)
{
    RecordingDeviceContext context;
    context.state = Connected;
    VlmDeviceManager::ChangeState(&context, Ejected); // no delegation yet
    EXPECT_EQ(context.GetDeviceState(), Ejected);

    CountingDelegation* delegation = install();
    VlmDeviceManager::disable_flag = true;
    VlmDeviceManager::ChangeState(&context, FirmwareUpdating);
    EXPECT_EQ(context.GetDeviceState(), FirmwareUpdating);
    EXPECT_TRUE(delegation->seen.empty());
    VlmDeviceManager::disable_flag = false;
    VlmDeviceManager::ChangeState(&context, Connecting);
    // FirmwareUpdating is missing here: a change stored while the flag was set is not announced
    // later.
    EXPECT_EQ(delegation->seen, std::vector<DeviceState>{Connecting});
}

TEST_F(DeviceDelegation, ReplacingReleasesTheEarlierButNotAHeldCopy)
{
    install();
    std::shared_ptr<VlmDeviceDelegation> held = VlmDeviceManager::GetDelegation();
    install();
    // The second install dropped the manager's reference, but held still has one; the count rises
    // to 1 when held is reset, and to 2 when the second delegation is removed.
    EXPECT_EQ(released, 0) << "a holder keeps the old delegation alive";
    held.reset();
    EXPECT_EQ(released, 1);
    VlmDeviceManager::SetDelegation(nullptr);
    EXPECT_EQ(released, 2);
    EXPECT_EQ(VlmDeviceManager::GetDelegation(), nullptr);
}

TEST_F(DeviceDelegation, ConnectingMeansStateThreeOnly)
{
    auto context = std::make_shared<RecordingDeviceContext>();
    // Walks the numeric values 0 to 7, so states such as Connecting are shown not to count as
    // connected.
    for (int state = 0; state <= 7; ++state)
    {
        context->state = static_cast<DeviceState>(state);
        EXPECT_EQ(VlmDeviceManager::IsDeviceConnecting(context), state == Connected) << state;
    }
    EXPECT_FALSE(VlmDeviceManager::IsDeviceConnecting(nullptr));
}
} // namespace device_delegation_test
