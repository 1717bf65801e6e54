/*
 * Routes incoming device messages to whoever waits for them. A session id is an index into a table
 * of queues: AllocateSid fills a slot, OnReadNext pushes replies into it, ReadNext takes them out
 * and DeallocateSid empties the slot. Bootloader text goes to the queue reserved by the
 * constructor, and messages without a valid session id go to the delegate. One mutex guards the
 * table and lastSid, another the delegate.
 */
#include "VlmDevice.h"

#include "VlmDeviceSession.h"
#include "VlmSysEx.h"

#include <cstring>

namespace
{
// The bootloader answers in plain text after F0; byte 0 is not looked at.
bool isBootloaderReply(const uint8_t* bytes, int length)
{
    // Each minimum length covers the skipped byte and the whole word, so memcmp stays inside the
    // message: RetFwStatus ends at index 11 and 13 bytes are required.
    const auto startsWith = [&](const char* word, int minLength) {
        const auto size = static_cast<int>(std::strlen(word));
        return length >= minLength && std::memcmp(bytes + 1, word, static_cast<size_t>(size)) == 0;
    };
    return startsWith("RetFwStatus", 13) || startsWith("RetFwInfo", 11) || startsWith("RetWriteFlash", 15);
}

bool isValidSid(int sid)
{
    return sid >= 0 && sid < VlmDevice::kSessionIdCount;
}
} // namespace

VlmDevice::VlmDevice(const DeviceTimings& timings) : timings(timings)
{
    firmwareSid = AllocateSid();
}

VlmDevice::~VlmDevice()
{
    for (int sid = 0; sid < kSessionIdCount; ++sid)
        DeallocateSid(sid);
}

int VlmDevice::AllocateSid()
{
    std::lock_guard<std::mutex> scope(mutex);
    // The search starts after the last id given out and wraps round, so that id is tried last and
    // a freed id is not reused at once while others are free. The result is -1 when every slot is
    // taken.
    for (int step = 1; step <= kSessionIdCount; ++step)
    {
        const int sid = (lastSid + step) % kSessionIdCount;
        if (!queues[static_cast<size_t>(sid)])
        {
            queues[static_cast<size_t>(sid)] = std::make_shared<VlmQueue>();
            lastSid = sid;
            return sid;
        }
    }
    return -1;
}

void VlmDevice::DeallocateSid(int sid)
{
    if (!isValidSid(sid))
        return;
    // Declared outside the locked block so that, if this is the last owner, the queue is destroyed
    // after the mutex is released.
    std::shared_ptr<VlmQueue> dropped;
    {
        std::lock_guard<std::mutex> scope(mutex);
        dropped.swap(queues[static_cast<size_t>(sid)]);
    }
    // A reader still holding the queue keeps it alive until it lets go.
}

std::shared_ptr<VlmQueue> VlmDevice::QueueOf(int sid)
{
    if (!isValidSid(sid))
        return nullptr;
    std::lock_guard<std::mutex> scope(mutex);
    return queues[static_cast<size_t>(sid)];
}

int VlmDevice::ReadNext(int sid, uint8_t* buffer, int capacity, int timeoutMs)
{
    // The local shared_ptr keeps the queue alive during the wait, and the table's mutex is already
    // released, so OnReadNext can still deliver. An id without a queue reports a timeout at once.
    const std::shared_ptr<VlmQueue> queue = QueueOf(sid);
    if (!queue)
        return VlmQueue::kTimedOut;
    return queue->PopFront(buffer, capacity, timeoutMs);
}

void VlmDevice::RegisterEventDelegate(vlmhw::VlmDeviceEventDelegate* newDelegate)
{
    std::lock_guard<std::mutex> scope(delegateMutex);
    delegate = newDelegate;
}

void VlmDevice::OnReadNext(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length <= 0)
        return;
    if (isBootloaderReply(bytes, length))
    {
        if (const auto queue = QueueOf(firmwareSid))
            queue->PushBack(bytes, length);
        return;
    }
    if (VlmSysEx::IsVlmSysEx(bytes, length))
    {
        const int sid = VlmSysEx::GetSid(bytes, length);
        if (isValidSid(sid))
        {
            // A reply for an id nobody holds any more is lost.
            if (const auto queue = QueueOf(sid))
                queue->PushBack(bytes, length);
            return;
        }
        toDelegate(bytes, length, false);
        return;
    }
    toDelegate(bytes, length, bytes[0] == 0xF0 && bytes[length - 1] != 0);
}

void VlmDevice::toDelegate(const uint8_t* bytes, int length, bool unexpectedSysEx)
{
    // The lock is held during the callbacks, so a delegate must not call RegisterEventDelegate
    // from inside one: std::mutex is not recursive. In return, once a replacement is registered,
    // no callback to the old delegate is still running.
    std::lock_guard<std::mutex> scope(delegateMutex);
    if (delegate == nullptr)
        return;
    if (unexpectedSysEx)
        delegate->OnUnexpectedSysExEvent(bytes, length);
    delegate->OnPassiveEvent(bytes, length);
}

bool VlmDevice::Perform(VlmDeviceSession* session)
{
    return session != nullptr && session->Perform(this);
}
