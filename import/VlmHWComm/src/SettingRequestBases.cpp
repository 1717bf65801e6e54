#include "SettingRequestBases.h"

#include "VlmSysCommandHelper.h"

namespace
{
constexpr uint8_t kSet = 1, kGet = 2, kGetReply = 3, kAck = 4;
}

bool SettingGetRequest::do_perform(VlmDevice* device, int sid)
{
    VlmReply reply;
    if (!Exchange(device, sid, kGet, opcode, nullptr, 0, kGetReply, opcode, reply))
        return false;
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
    if (!acknowledged)
    {
        SendFrame(device, sid, kSet, opcode, payload, writer.Length());
        return true;
    }
    VlmReply reply;
    return Exchange(device, sid, kSet, opcode, payload, writer.Length(), kAck, opcode, reply);
}

bool SysCommandRequest::do_perform(VlmDevice* device, int sid)
{
    if (!inRange)
        return Fail(kVlmResultOutOfRange);
    const int code = VlmSysCommandHelper(opcode, ReplyTimeout(device)).SetData(device, sid, value);
    SetResultCode(code);
    return code == kVlmResultOk;
}
