/*
 * Brackets do_perform between taking a session id and giving it back, and turns what a queue read
 * returns into a length or a result code.
 */
#include "VlmDeviceSession.h"

#include "VlmDevice.h"

bool VlmChannelSession::Perform(VlmDevice* device)
{
    if (device == nullptr)
    {
        SetResultCode(kVlmResultNoDevice);
        return false;
    }
    const int sid = device->AllocateSid();
    if (sid < 0)
    {
        SetResultCode(kVlmResultNoSessionId);
        return false;
    }
    // The id goes back on a false result too; a return between these two calls would leak it.
    const bool done = do_perform(device, sid);
    device->DeallocateSid(sid);
    return done;
}

void VlmChannelSession::SetTimeout(int milliseconds)
{
    timeoutMs = milliseconds;
    timeoutSet = true;
}

int VlmChannelSession::ReplyTimeout(const VlmDevice* device) const
{
    return timeoutSet ? timeoutMs : DeviceTimings::millis(device->GetTimings().replyTimeout);
}

int VlmChannelSession::ReadReply(VlmDevice* device, int sid, uint8_t* buffer, int capacity)
{
    const int length = device->ReadNext(sid, buffer, capacity, ReplyTimeout(device));
    if (length == VlmQueue::kTooLong)
    {
        SetResultCode(kVlmResultReplyLength);
        return 0;
    }
    // An empty message counts as no reply, just like a time-out, so a positive result means bytes
    // are there.
    if (length <= 0)
    {
        SetResultCode(kVlmResultNoReply);
        return 0;
    }
    return length;
}
