/*
 * Sends a request frame and checks the answer before the caller uses it. Exchange chains SendFrame
 * and ReadCheckedReply under one session id. The first check that fails sets the result code and
 * ends the read.
 */
#include "VlmRequestSession.h"

#include "VlmDevice.h"
#include "VlmSysEx.h"

void VlmRequestSession::SendFrame(VlmDevice* device, int sid, uint8_t action, uint8_t opcode, const uint8_t* payload,
                                  int length)
{
    // Composing has no bound check, so the payload must fit when packed: 768 bytes pack to 878 and
    // make a frame of 885.
    uint8_t frame[kReplyCapacity] = {};
    const int size = VlmSysEx::ComposeVlmSysEx(static_cast<uint8_t>(sid), action, opcode, payload, length, frame);
    device->Send(frame, size);
}

bool VlmRequestSession::SendComposed(VlmDevice* device, const uint8_t* frame, int length)
{
    if (length <= 0)
        return Fail(kVlmResultOutOfRange);
    // A lost frame shows as a missing reply; requests without one cannot tell.
    device->Send(frame, length);
    return true;
}

bool VlmRequestSession::ReadCheckedReply(VlmDevice* device, int sid, uint8_t action, int opcode, VlmReply& reply)
{
    uint8_t frame[kReplyCapacity] = {};
    const int length = ReadReply(device, sid, frame, sizeof frame);
    if (length <= 0)
        return false; // ReadReply set 1 or 7
    // A refused reply is already off the queue; the next read gets the message after it.
    if (VlmSysEx::GetOpMsb(frame, length) != action)
        return Fail(kVlmResultWrongAction);
    if (opcode != kAnyOpcode && VlmSysEx::GetOpLsb(frame, length) != opcode)
        return Fail(kVlmResultWrongOpcode);
    reply = VlmReply{};
    reply.length = VlmSysEx::GetOpData8(frame, length, reply.data, sizeof reply.data);
    // A frame that fitted 1024 bytes can still fail here: 1017 packed bytes unpack to 889, more
    // than the 768 of data.
    if (reply.length < 0)
    {
        reply.length = 0;
        return Fail(kVlmResultReplyLength);
    }
    return true;
}

bool VlmRequestSession::Exchange(VlmDevice* device, int sid, uint8_t action, uint8_t opcode, const uint8_t* payload,
                                 int length, uint8_t replyAction, int replyOpcode, VlmReply& reply)
{
    SendFrame(device, sid, action, opcode, payload, length);
    return ReadCheckedReply(device, sid, replyAction, replyOpcode, reply);
}
