#pragma once

#include "SimulatedDeviceLink.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A packed record's field as a plain value: the test macros bind references,
// which a packed field cannot give at its alignment.
template <typename T>
T Unpacked(T value)
{
    return value;
}

// A simulated head on a loopback with waits short enough that a silent
// device costs a fraction of a second, yet long enough that a busy machine
// (parallel tests, sanitizers) still hears every reply in time.
inline DeviceTimings QuickTimings()
{
    DeviceTimings timings = SimulatedDeviceLink::ShortTimings();
    timings.replyTimeout = DeviceTimings::ms{300};
    timings.longReplyTimeout = DeviceTimings::ms{300};
    return timings;
}

class RequestTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<SimulatedDeviceLink>(SimulatedDeviceConfig::Head(), QuickTimings());
    }

    bool Run(VlmDeviceSession& request) { return rig->link->Perform(&request); }

    // The unpacked payloads of the frames the device heard with this action
    // and opcode.
    std::vector<std::vector<uint8_t>> Heard(uint8_t action, uint8_t opcode)
    {
        std::vector<std::vector<uint8_t>> payloads;
        for (const ReceivedMessage& message : rig->device.ReceivedFrames(action, opcode))
            payloads.push_back(message.payload);
        return payloads;
    }

    // Everything the device heard, waiting briefly for frames still on the way.
    std::vector<ReceivedMessage> HeardAll()
    {
        rig->device.WaitForReceived(1, std::chrono::milliseconds(50));
        return rig->device.Received();
    }

    std::unique_ptr<SimulatedDeviceLink> rig;
};

// A device link whose device answers at once from a script: whatever the
// script returns for a sent frame is routed as if it had arrived.
class ScriptedDevice : public RecordingDevice
{
public:
    using Script = std::function<std::vector<std::vector<uint8_t>>(uint8_t sid, const std::vector<uint8_t>& sent)>;
    explicit ScriptedDevice(Script script) : script(std::move(script)) {}

    int Send(const uint8_t* bytes, int length) override
    {
        RecordingDevice::Send(bytes, length);
        const std::vector<uint8_t> sent(bytes, bytes + length);
        for (const auto& reply : script(VlmSysEx::GetSid(bytes, length), sent))
        {
            // Exact-size copy: a read past a reply shows under the sanitizers.
            std::unique_ptr<uint8_t[]> exact(new uint8_t[reply.size() + 1]);
            std::copy(reply.begin(), reply.end(), exact.get());
            OnReadNext(exact.get(), static_cast<int>(reply.size()));
        }
        return length;
    }

private:
    Script script;
};
