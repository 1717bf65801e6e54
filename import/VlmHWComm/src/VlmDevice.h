#pragma once

#include "DeviceTimings.h"
#include "VlmDeviceEventDelegate.h"
#include "VlmQueue.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

class VlmDeviceSession;

// The link to one device: 64 session ids, each with its own reply queue, and
// the routing of everything that arrives. Requests on several threads share
// one device; each waits only on its own id's queue.
class VlmDevice
{
public:
    static constexpr int kSessionIdCount = 64;

    explicit VlmDevice(const DeviceTimings& timings = {});
    virtual ~VlmDevice();

    VlmDevice(const VlmDevice&) = delete;
    VlmDevice& operator=(const VlmDevice&) = delete;

    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual int Send(const uint8_t* bytes, int length) = 0;
    virtual const uint8_t* GetUUID() const { return nullptr; }

    int AllocateSid();
    void DeallocateSid(int sid);

    // The next message for sid, copied into buffer (capacity bytes): its
    // length, VlmQueue::kTimedOut for a time-out or an id without queue,
    // VlmQueue::kTooLong for a message that did not fit, 0 for a null buffer.
    int ReadNext(int sid, uint8_t* buffer, int capacity, int timeoutMs);
    // The reply queue of sid; null when the id is free. A reader keeps the
    // queue it waits on, also when its id is freed meanwhile.
    std::shared_ptr<VlmQueue> QueueOf(int sid);

    int GetFirmwareSid() const { return firmwareSid; }
    void RegisterEventDelegate(vlmhw::VlmDeviceEventDelegate* delegate);

    // Routes one incoming message (called on the MIDI input thread).
    void OnReadNext(const uint8_t* bytes, int length);

    bool Perform(VlmDeviceSession* session);

    const DeviceTimings& GetTimings() const { return timings; }

private:
    void toDelegate(const uint8_t* bytes, int length, bool unexpectedSysEx);

    const DeviceTimings timings;
    std::mutex mutex; // the session table and the last id, nothing else
    std::array<std::shared_ptr<VlmQueue>, kSessionIdCount> queues;
    int lastSid = kSessionIdCount - 1;
    int firmwareSid = -1;

    // Held while the delegate runs, so that unregistering waits for an event
    // in progress and a delegate is never called after it was replaced.
    std::mutex delegateMutex;
    vlmhw::VlmDeviceEventDelegate* delegate = nullptr;
};
