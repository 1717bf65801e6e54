/*
 * Checks how a device link hands out its 64 session ids, what it does with ids outside 0 to 63,
 * and how the run of a request borrows one id and gives it back. The tests work on a
 * RecordingDevice, which has no ports: what is sent is kept, and no reply comes unless a test
 * feeds one. The results therefore rest on the id table and the time-outs alone.
 */
#include "TestDevices.h"

#include <gtest/gtest.h>

TEST(SessionIds, FirmwareHoldsZeroAndTheSearchGoesRound)
{
    RecordingDevice device;
    EXPECT_EQ(device.GetFirmwareSid(), 0);
    EXPECT_EQ(device.AllocateSid(), 1);
    device.DeallocateSid(1);
    EXPECT_EQ(device.AllocateSid(), 2) << "the search goes on from the last id, not back to a freed one";
    for (int expected = 3; expected < 64; ++expected)
        ASSERT_EQ(device.AllocateSid(), expected);
    // After 63 the search wraps to 0 (taken by the firmware) and finds the freed 1.
    EXPECT_EQ(device.AllocateSid(), 1);
    EXPECT_EQ(device.AllocateSid(), -1) << "all 64 taken";
    device.DeallocateSid(40);
    EXPECT_EQ(device.AllocateSid(), 40);
}

TEST(SessionIds, OutOfRangeIdsAreIgnored)
{
    RecordingDevice device;
    device.DeallocateSid(-1);
    device.DeallocateSid(64);
    uint8_t buffer[16];
    EXPECT_EQ(device.ReadNext(64, buffer, sizeof buffer, -1), VlmQueue::kTimedOut);
    EXPECT_EQ(device.ReadNext(-1, buffer, sizeof buffer, -1), VlmQueue::kTimedOut);
    EXPECT_EQ(device.ReadNext(5, buffer, sizeof buffer, -1), VlmQueue::kTimedOut) << "5 is not allocated";
    EXPECT_EQ(device.GetFirmwareSid(), 0);
}

TEST(SessionIds, PerformTakesAnIdForTheRunAndFailsWithoutOne)
{
    RecordingDevice device;
    // With a reply count of 0 the run succeeds right after sending; waiting for a reply would end
    // in a time-out here.
    FrameRequest request(2, 59, {}, 3, 59, 0);
    EXPECT_TRUE(device.Perform(&request));
    EXPECT_EQ(request.usedSid, 1);
    EXPECT_EQ(device.AllocateSid(), 2) << "the request's id was freed after the run";
    EXPECT_FALSE(device.Perform(nullptr));

    FrameRequest noDevice(2, 59, {}, 3, 59, 0);
    EXPECT_FALSE(noDevice.Perform(nullptr));
    EXPECT_EQ(noDevice.GetResultCode(), kVlmResultNoDevice);

    while (device.AllocateSid() >= 0)
    {
    }
    FrameRequest noId(2, 59, {}, 3, 59, 0);
    EXPECT_FALSE(device.Perform(&noId));
    EXPECT_EQ(noId.GetResultCode(), kVlmResultNoSessionId);
    // The one frame is that of the first request.
    EXPECT_TRUE(device.Sent().size() == 1) << "nothing sent without an id";
}

TEST(SessionIds, TimeoutIsTheDevicesUnlessSet)
{
    DeviceTimings timings;
    timings.replyTimeout = DeviceTimings::ms{20};
    RecordingDevice device(timings);
    FrameRequest request(2, 59, {}, 3, 59);
    // GetTimeout tells the request's own default, while ReplyTimeout gives what applies on this
    // device: 20 until SetTimeout is called, 50 after it.
    EXPECT_EQ(request.GetTimeout(), 3000);
    EXPECT_EQ(request.ReplyTimeout(&device), 20);
    EXPECT_FALSE(device.Perform(&request));
    EXPECT_EQ(request.GetResultCode(), kVlmResultNoReply);
    request.SetTimeout(50);
    EXPECT_EQ(request.ReplyTimeout(&device), 50);
}
