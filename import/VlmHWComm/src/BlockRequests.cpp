/*
 * Sends the requests for single blocks, one frame per session run. Parameter and on/off writes are
 * finished once the frame is sent; the two reads pass a small payload to Exchange and decode its
 * reply; toggle and exchange uploads send first and then wait for an acknowledgement with their
 * own opcode.
 */
#include "BlockRequests.h"

#include "VlmFrameActions.h"
#include "VlmPayload.h"
#include "VlmSysExHelper.h"

namespace
{
constexpr uint8_t kParameterOpcode = 4, kToggleOpcode = 5, kExchangeOpcode = 6;

} // namespace

bool UploadDspParameterSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    return SendComposed(device, frame, VlmSysExHelper::ComposeSaveDspParameter(sid, fxId, index, value, frame));
}

bool GetDspParameterSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t payload[8] = {};
    vlmpayload::Writer writer(payload, sizeof payload);
    // Two 32-bit fields fill the 8-byte payload, block before index.
    writer.I32(fxId);
    writer.I32(index);
    VlmReply reply;
    if (!Exchange(device, sid, vlmaction::kGet, kParameterOpcode, payload, writer.Length(), vlmaction::kGetReply,
                  kParameterOpcode, reply))
        return false;
    // Reached only after a good exchange, so a failed read leaves the value as it was, 0 on a
    // fresh session.
    value = vlmpayload::F32(reply.data);
    return true;
}

bool UploadDspSingleBlockOnOffSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    return SendComposed(device, frame, VlmSysExHelper::ComposeSaveDspSingleBlockOnOffParameter(sid, fxId, on, frame));
}

bool KeyedStateRequest::do_perform(VlmDevice* device, int sid)
{
    uint8_t payload[4] = {};
    vlmpayload::Writer writer(payload, sizeof payload);
    writer.I32(key);
    VlmReply reply;
    if (!Exchange(device, sid, vlmaction::kGet, opcode, payload, writer.Length(), vlmaction::kGetReply, opcode, reply))
        return false;
    // The raw byte is kept, not reduced to 0 or 1.
    on = reply.data[0];
    return true;
}

bool UploadToggleSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    // A failed send returns here, as no acknowledgement could follow it.
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeUploadToggleSigpath(sid, toggles, frame)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, vlmaction::kAck, kToggleOpcode, reply);
}

bool UploadExchangeSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeUploadExchange(sid, oldFxId, newFxId, frame)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, vlmaction::kAck, kExchangeOpcode, reply);
}
