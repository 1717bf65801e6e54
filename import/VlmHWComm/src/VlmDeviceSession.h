#pragma once

#include <cstdint>

class VlmDevice;

// Result codes of every device request.
enum VlmResultCode : int
{
    kVlmResultOk = 0,
    kVlmResultNoReply = 1,
    kVlmResultWrongAction = 2,
    kVlmResultWrongOpcode = 3,
    kVlmResultPresetMismatch = 4, // downloaded preset of another type or model
    kVlmResultChunkOrder = 5,
    kVlmResultPresetChecksum = 6,
    kVlmResultReplyLength = 7, // reply too short, of the wrong length or too long for its area
    kVlmResultNoDevice = 8,
    kVlmResultNoSessionId = 10, // also the array upload's own limits
    kVlmResultFwStatus = 11,
    kVlmResultFwSend = 12,
    kVlmResultFwBootloaderRefused = 13,
    kVlmResultFwInfo = 14,
    kVlmResultFwFlashWrite = 16,
    kVlmResultOutOfRange = 17,
};

// The base of every device request: made with its arguments, performed once,
// then read. Failure is false plus a result code; nothing throws.
class VlmDeviceSession
{
public:
    virtual ~VlmDeviceSession() = default;
    virtual bool Perform(VlmDevice* device) = 0;
    int GetResultCode() const { return resultCode; }

protected:
    void SetResultCode(int code) { resultCode = code; }

private:
    int resultCode = kVlmResultOk;
};

// A request that runs on a session id of its own, taken for the run and freed
// after it whatever the outcome.
class VlmChannelSession : public VlmDeviceSession
{
public:
    static constexpr int kDefaultTimeoutMs = 3000;
    // Requests read replies into areas of this size and unpack into the other.
    static constexpr int kReplyCapacity = 1024;
    static constexpr int kPayloadCapacity = 768;

    bool Perform(VlmDevice* device) override;

    // Without a call here the device's reply time-out (DeviceTimings) applies.
    void SetTimeout(int milliseconds);
    int GetTimeout() const { return timeoutMs; }

protected:
    virtual bool do_perform(VlmDevice* device, int sid) = 0;

    // The time-out in force for this run.
    int ReplyTimeout(const VlmDevice* device) const;

    // One reply for sid into buffer: its length (> 0), or 0 with result code 1
    // (nothing came in time) or 7 (the reply was longer than capacity and
    // dropped).
    int ReadReply(VlmDevice* device, int sid, uint8_t* buffer, int capacity);

private:
    int timeoutMs = kDefaultTimeoutMs;
    bool timeoutSet = false;
};
