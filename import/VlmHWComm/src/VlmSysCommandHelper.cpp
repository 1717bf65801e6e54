/*
 * Does a one-byte exchange on a session id the caller already holds, and returns the outcome as a
 * code instead of storing it in a session.
 */
#include "VlmSysCommandHelper.h"

#include "VlmDevice.h"
#include "VlmDeviceSession.h"
#include "VlmSysEx.h"

int VlmSysCommandHelper::SetData(VlmDevice* device, int sid, uint8_t value) const
{
    if (device == nullptr)
        return kVlmResultOutOfRange;
    uint8_t frame[VlmChannelSession::kReplyCapacity] = {};
    const int length = VlmSysEx::ComposeVlmSysEx(static_cast<uint8_t>(sid), 1, opcode, &value, 1, frame);
    device->Send(frame, length);

    uint8_t reply[VlmChannelSession::kReplyCapacity] = {};
    const int got = device->ReadNext(sid, reply, sizeof reply, timeoutMs);
    // Tested before the general case, because kTooLong is negative too and would otherwise be
    // reported as no reply.
    if (got == VlmQueue::kTooLong)
        return kVlmResultReplyLength;
    if (got <= 0)
        return kVlmResultNoReply;
    if (VlmSysEx::GetOpMsb(reply, got) != 4)
        return kVlmResultWrongAction;
    if (VlmSysEx::GetOpLsb(reply, got) != opcode)
        return kVlmResultWrongOpcode;
    return kVlmResultOk;
}
