/*
 * Runs a VlmUsbMidiT3 link against a simulated device and checks how requests, replies and unasked
 * messages find their way. SimulatedDeviceLink sets up both ends; a FrameRequest records the id it
 * used and the replies it got, while the device records the frames it heard and can be told to
 * spoil an answer. Delivery happens on other threads, so the tests poll with eventually for what
 * they cannot wait on directly.
 */
#include "Eventually.h"
#include "SimulatedDeviceLink.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

#include <future>

using Bytes = std::vector<uint8_t>;
using namespace std::chrono_literals;

namespace
{
constexpr uint8_t kGet = 2, kGetReply = 3;
constexpr uint8_t kMidiThru = 59, kProtocolVersion = 48;

using vlmhw_test::eventually;
} // namespace

TEST(DeviceLink, AnswersARequestOnItsOwnId)
{
    SimulatedDeviceLink rig;
    ASSERT_TRUE(rig.link->IsOpen());
    FrameRequest request(kGet, kProtocolVersion, {}, kGetReply, kProtocolVersion);
    ASSERT_TRUE(rig.link->Perform(&request)) << request.GetResultCode();
    EXPECT_EQ(request.replies.at(0), (Bytes{1, 0, 0, 2}));
    const auto heard = rig.device.ReceivedFrames(kGet, kProtocolVersion);
    ASSERT_EQ(heard.size(), 1u);
    // The device must hear the id the request recorded, since the reply is matched to the request
    // by that id.
    EXPECT_EQ(heard[0].sid, request.usedSid);
}

TEST(DeviceLink, TwoRequestsInFlightEachGetOnlyTheirOwnReplies)
{
    SimulatedDeviceLink rig;
    // The first request's answer comes late, so the replies arrive crosswise.
    rig.device.InjectFault(kGet, kMidiThru, {SimulatedFault::Delay, 80ms});
    FrameRequest slow(kGet, kMidiThru, {}, kGetReply, kMidiThru);
    FrameRequest fast(kGet, kProtocolVersion, {}, kGetReply, kProtocolVersion);
    // If a check below ends the test early, the future's destructor still waits for the thread,
    // and it runs before `slow` and `rig` are destroyed.
    auto slowDone = std::async(std::launch::async, [&] { return rig.link->Perform(&slow); });
    // The second request may start only once the device has heard the first; otherwise the two
    // might not overlap.
    ASSERT_TRUE(eventually([&] { return !rig.device.ReceivedFrames(kGet, kMidiThru).empty(); }));
    EXPECT_TRUE(rig.link->Perform(&fast));
    EXPECT_TRUE(slowDone.get());
    EXPECT_NE(slow.usedSid, fast.usedSid);
    EXPECT_EQ(slow.replies, (std::vector<Bytes>{{0}}));
    EXPECT_EQ(fast.replies, (std::vector<Bytes>{{1, 0, 0, 2}}));
}

// A reply that arrives but is wrong gives a code naming what was wrong. A missing reply and one
// with a bad checksum both end as kVlmResultNoReply, because the request hears nothing in either
// case.
TEST(DeviceLink, FaultyAnswersGiveTheirResultCodes)
{
    struct Case
    {
        SimulatedFault fault;
        int code;
        bool answered; // false: the request hears no reply of its own
    };
    const Case cases[] = {
        {SimulatedFault::Silence, kVlmResultNoReply, false},
        {SimulatedFault::BadChecksum, kVlmResultNoReply, false}, // not a frame: it goes to the delegate
        {SimulatedFault::WrongAction, kVlmResultWrongAction, true},
        {SimulatedFault::WrongOpcode, kVlmResultWrongOpcode, true},
        {SimulatedFault::OversizeReply, kVlmResultReplyLength, true},
    };
    // Silence costs the link's reply time-out; a wrong answer is waited for as
    // long as only a fault runs out of, however slow the machine.
    SimulatedDeviceLink rig({}, SimulatedDeviceLink::SilentTimings());
    for (const Case& c : cases)
    {
        // The last value limits the fault to one request, so the next case starts with a healthy
        // device.
        rig.device.InjectFault(kGet, kMidiThru, {c.fault, 0ms, 1});
        FrameRequest request(kGet, kMidiThru, {}, kGetReply, kMidiThru);
        if (c.answered)
            request.SetTimeout(20000);
        else
            EXPECT_EQ(request.ReplyTimeout(rig.link.get()), 300) << "the link's shrunk time-out applies";
        EXPECT_FALSE(rig.link->Perform(&request));
        EXPECT_EQ(request.GetResultCode(), c.code) << static_cast<int>(c.fault);
    }
    FrameRequest healthy(kGet, kMidiThru, {}, kGetReply, kMidiThru);
    healthy.SetTimeout(20000); // its answer comes within a wait only a fault runs out of
    EXPECT_TRUE(rig.link->Perform(&healthy)) << "each fault spoiled one request only";
}

TEST(DeviceLink, UnaskedMessagesReachTheDelegate)
{
    SimulatedDeviceLink rig;
    RecordingDelegate delegate;
    rig.link->RegisterEventDelegate(&delegate);
    rig.device.SendControlChange(0x14, 0x7F);
    rig.device.SendProgramChange(3);
    // The notification arrives on id 0x7F, outside the ids for replies, so it goes to the
    // delegate.
    rig.device.SendNotification(3, 39, {2});
    rig.device.SendRaw({0xF0, 0x7E, 0x01, 0xF7});
    rig.device.Flush();
    // Four sends lead to five events. Delivery is asynchronous, so the count is polled before the
    // events are read.
    ASSERT_TRUE(eventually([&] { return delegate.Events().size() == 5; }));
    const auto events = delegate.Events();
    EXPECT_EQ(events[0].bytes, (Bytes{0xB0, 0x14, 0x7F}));
    EXPECT_EQ(events[1].bytes, (Bytes{0xC0, 0x03}));
    EXPECT_EQ(events[2].bytes, Frame(0x7F, 3, 39, {2}));
    EXPECT_EQ(events[3].kind, "unexpected");
    EXPECT_EQ(events[4].kind, "passive");
    // The delegate is destroyed before the rig, so the link must drop its pointer first.
    rig.link->RegisterEventDelegate(nullptr);
}

// Send gives -1 both on a closed link and on an open one whose device has gone.
TEST(DeviceLink, ClosedOrUnpluggedDeviceSendsNothing)
{
    SimulatedDeviceLink rig;
    const Bytes request = Frame(0, kGet, 18);
    rig.link->Close();
    EXPECT_FALSE(rig.link->IsOpen());
    EXPECT_EQ(rig.link->Send(request.data(), static_cast<int>(request.size())), -1);
    ASSERT_TRUE(rig.link->Open()) << "opens again";

    rig.device.Unplug();
    EXPECT_EQ(rig.link->Send(request.data(), static_cast<int>(request.size())), -1);
    // The link still counts as open after the unplugging, so it is closed before Open is tried
    // again.
    rig.link->Close();
    EXPECT_FALSE(rig.link->Open()) << "the cached ports are gone";
    // Plugging in creates new ports, so Open has to look the device up again instead of using the
    // ports it knew.
    rig.device.Plug();
    EXPECT_TRUE(rig.link->Open()) << "found again on its new ports";
    FrameRequest uuid(kGet, 18, {}, kGetReply, 18);
    ASSERT_TRUE(rig.link->Perform(&uuid));
    // The lambda returns a copy of the UUID, so nothing refers to the device's state after the
    // call.
    const auto id = rig.device.WithState([](SimulatedDeviceState& state) { return state.Config().uuid; });
    EXPECT_EQ(uuid.replies.at(0), Bytes(id.begin(), id.end()));
}

TEST(DeviceLink, OpenNeedsADescriptor)
{
    LoopbackPortSystem ports;
    // An empty finder must make Open fail without being called; the UUID can still be read.
    VlmUsbMidiT3 unknown({1, 2, 3, 4, 5, 6, 7, 8}, ports, {});
    EXPECT_FALSE(unknown.Open());
    EXPECT_EQ(unknown.GetUUID()[7], 8);
    // Here the finder exists but reports no device, which must fail the same way.
    VlmUsbMidiT3 notListed({1}, ports, [](const auto&, _T3MidiDeviceDescriptor&) { return false; });
    EXPECT_FALSE(notListed.Open());
}
