#pragma once

#include "VlmDevice.h"
#include "VlmDeviceSession.h"
#include "VlmSysEx.h"

#include <mutex>
#include <string>
#include <vector>

// A device link without ports: it keeps what is sent and is fed by the test.
class RecordingDevice : public VlmDevice
{
public:
    using VlmDevice::VlmDevice;
    bool Open() override { return true; }
    void Close() override {}
    int Send(const uint8_t* bytes, int length) override
    {
        std::lock_guard<std::mutex> scope(mutex);
        sent.emplace_back(bytes, bytes + length);
        return length;
    }
    std::vector<std::vector<uint8_t>> Sent()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return sent;
    }

private:
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> sent;
};

// Keeps every event the device link hands over, in order.
class RecordingDelegate : public vlmhw::VlmDeviceEventDelegate
{
public:
    struct Event
    {
        std::string kind; // "passive" or "unexpected"
        std::vector<uint8_t> bytes;
    };
    void OnPassiveEvent(const uint8_t* bytes, int length) override { add("passive", bytes, length); }
    void OnUnexpectedSysExEvent(const uint8_t* bytes, int length) override { add("unexpected", bytes, length); }
    size_t Count()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return events.size();
    }
    std::vector<Event> Events()
    {
        std::lock_guard<std::mutex> scope(mutex);
        return events;
    }

private:
    void add(const char* kind, const uint8_t* bytes, int length)
    {
        std::lock_guard<std::mutex> scope(mutex);
        // Long runs keep only the count of what they are not going to look at.
        if (events.size() < kKept)
            events.push_back({kind, std::vector<uint8_t>(bytes, bytes + length)});
        else
            events.push_back({kind, {}});
    }
    static constexpr size_t kKept = 1000;
    std::mutex mutex;
    std::vector<Event> events;
};

// A request in its plainest form: one frame out, a number of replies in,
// each checked for the expected action and opcode.
class FrameRequest : public VlmChannelSession
{
public:
    FrameRequest(uint8_t action, uint8_t opcode, std::vector<uint8_t> payload, uint8_t replyAction, uint8_t replyOpcode,
                 int replyCount = 1)
        : action(action), opcode(opcode), payload(std::move(payload)), replyAction(replyAction),
          replyOpcode(replyOpcode), replyCount(replyCount)
    {
    }

    int usedSid = -1;
    std::vector<std::vector<uint8_t>> replies; // unpacked payloads

    // The time-out each reply read of a run on a device waits: a check of the
    // time-out that applies which the machine's pace cannot upset.
    using VlmChannelSession::ReplyTimeout;

protected:
    bool do_perform(VlmDevice* device, int sid) override
    {
        usedSid = sid;
        uint8_t frame[kReplyCapacity] = {};
        const int length = VlmSysEx::ComposeVlmSysEx(static_cast<uint8_t>(sid), action, opcode, payload.data(),
                                                     static_cast<int32_t>(payload.size()), frame);
        device->Send(frame, length);
        for (int i = 0; i < replyCount; ++i)
        {
            uint8_t reply[kReplyCapacity] = {};
            const int got = ReadReply(device, sid, reply, sizeof reply);
            if (got == 0)
                return false;
            if (VlmSysEx::GetOpMsb(reply, got) != replyAction)
                return fail(kVlmResultWrongAction);
            if (VlmSysEx::GetOpLsb(reply, got) != replyOpcode)
                return fail(kVlmResultWrongOpcode);
            uint8_t unpacked[kPayloadCapacity] = {};
            const int size = VlmSysEx::GetOpData8(reply, got, unpacked, sizeof unpacked);
            if (size < 0)
                return fail(kVlmResultReplyLength);
            replies.emplace_back(unpacked, unpacked + size);
        }
        return true;
    }

private:
    bool fail(int code)
    {
        SetResultCode(code);
        return false;
    }
    uint8_t action, opcode;
    std::vector<uint8_t> payload;
    uint8_t replyAction, replyOpcode;
    int replyCount;
};

inline std::vector<uint8_t> Frame(uint8_t sid, uint8_t action, uint8_t opcode, const std::vector<uint8_t>& payload = {})
{
    std::vector<uint8_t> frame(static_cast<size_t>(VlmSysEx::FrameLength(static_cast<int>(payload.size()))));
    VlmSysEx::ComposeVlmSysEx(sid, action, opcode, payload.data(), static_cast<int32_t>(payload.size()), frame.data());
    return frame;
}
