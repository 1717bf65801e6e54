/*
 * Runs the common course of get, set and system-command requests: Accept takes the length-checked
 * reply of a get, and Build fills the payload of a set.
 */
#include "SettingRequestBases.h"

#include "VlmFrameActions.h"
#include "VlmSysCommandHelper.h"

bool SettingGetRequest::do_perform(VlmDevice* device, int sid)
{
    VlmReply reply;
    if (!Exchange(device, sid, vlmaction::kGet, opcode, nullptr, 0, vlmaction::kGetReply, opcode, reply))
        return false;
    // FromStart passes a reply of any length, even an empty one, so Accept must then check the
    // length itself.
    const bool sized = rule == Length::FromStart || (rule == Length::Exactly && reply.length == size)
                       || (rule == Length::AtLeast && reply.length >= size);
    if (!sized)
        return Fail(kVlmResultReplyLength);
    return Accept(reply);
}

bool SettingSetRequest::do_perform(VlmDevice* device, int sid)
{
    uint8_t payload[kPayloadCapacity] = {};
    vlmpayload::Writer writer(payload, sizeof payload);
    if (!Build(writer) || !writer.Fits())
        return Fail(kVlmResultOutOfRange);
    // Without an acknowledgement, success means only that the frame was handed over for sending.
    if (!acknowledged)
    {
        SendFrame(device, sid, vlmaction::kSet, opcode, payload, writer.Length());
        return true;
    }
    VlmReply reply;
    return Exchange(device, sid, vlmaction::kSet, opcode, payload, writer.Length(), vlmaction::kAck, opcode, reply);
}

bool SysCommandRequest::do_perform(VlmDevice* device, int sid)
{
    if (!inRange)
        return Fail(kVlmResultOutOfRange);
    const int code = VlmSysCommandHelper(opcode, ReplyTimeout(device)).SetData(device, sid, value);
    // The helper's code becomes the session's result code unchanged.
    SetResultCode(code);
    return code == kVlmResultOk;
}
