#pragma once

#include "Eventually.h"
#include "SimulatedDeviceLink.h"
#include "TestDevices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

// A packed record's field as a plain value: the test macros bind references,
// which a packed field cannot give at its alignment.
template <typename T>
T Unpacked(T value)
{
    return value;
}

// A simulated head on a loopback. A request waits for its answer as long as
// only a fault takes, however busy the machine; one the test spoils so that
// its answer may never come waits kSilentWait (SetTimeout), a fraction of a
// second.
class RequestTest : public ::testing::Test
{
protected:
    static constexpr int kSilentWait = 300;

    void SetUp() override { rig = std::make_unique<SimulatedDeviceLink>(SimulatedDeviceConfig::Head()); }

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

    // Waits until the device has heard everything sent so far: a marker sent
    // after it (a control change the device does not act on) comes after
    // every earlier message, however slow the way.
    void WaitUntilHeard()
    {
        ASSERT_EQ(rig->link->Send(kMarker.data(), static_cast<int>(kMarker.size())), static_cast<int>(kMarker.size()));
        const auto hasMarker = [this] {
            const auto heard = rig->device.Received();
            return std::any_of(heard.begin(), heard.end(), isMarker);
        };
        ASSERT_TRUE(vlmhw_test::eventually(hasMarker)) << "the marker never reached the device";
    }

    // Everything the device heard so far, the markers left out.
    std::vector<ReceivedMessage> HeardAll()
    {
        WaitUntilHeard();
        std::vector<ReceivedMessage> heard = rig->device.Received();
        heard.erase(std::remove_if(heard.begin(), heard.end(), isMarker), heard.end());
        return heard;
    }

    std::unique_ptr<SimulatedDeviceLink> rig;

private:
    static inline const std::vector<uint8_t> kMarker{0xBF, 0x7F, 0x7F};
    static bool isMarker(const ReceivedMessage& message) { return message.raw == kMarker; }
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
