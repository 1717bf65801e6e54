#include "CustomMidiRequests.h"

#include "VlmCustomCCHelper.h"
#include "VlmCustomListWire.h"
#include "VlmCustomPCHelper.h"
#include "VlmSysExHelper.h"

namespace
{
constexpr uint8_t kSet = 1, kGet = 2, kGetReply = 3, kAck = 4, kDelete = 6, kDeleted = 7;
constexpr uint8_t kCCOpcode = 2, kPCOpcode = 3, kSwitchKnobOpcode = 24;
constexpr int kSwitchKnobEntrySize = 16;

int composeSwitchKnobList(const std::vector<CustomSwitchKnobData>& list, uint8_t* out, int capacity)
{
    return vlmcustomlist::Compose(list, out, capacity,
                                  [](vlmpayload::Writer& writer, const CustomSwitchKnobData& entry) {
                                      writer.I32(entry.custom_id);
                                      writer.I32(entry.action_type);
                                      writer.I32(entry.dsp_block_id);
                                      writer.I32(entry.dsp_param_index);
                                  });
}

int composeSwitchKnobRequest(const std::vector<CustomSwitchKnobData>& list, uint8_t* out, int capacity)
{
    return vlmcustomlist::Compose(list, out, capacity, [](vlmpayload::Writer& writer,
                                                          const CustomSwitchKnobData& entry) { writer.I32(entry.custom_id); });
}
}  // namespace


bool UploadCustomCCSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeSaveCustomCC(sid, list, frame)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, kAck, kCCOpcode, reply);
}

bool UploadCustomPCSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeSaveCustomPC(sid, list, frame)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, kAck, kPCOpcode, reply);
}

bool DownloadCustomizeCCSession::do_perform(VlmDevice* device, int sid)
{
    received.clear();
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeRequestCustomCC(sid, asked, frame)))
        return false;
    VlmReply reply;
    if (!ReadCheckedReply(device, sid, kGetReply, kCCOpcode, reply))
        return false;
    return VlmCustomCCHelper::FromOpData(reply.data, reply.length, received);
}

bool DownloadCustomizePCSession::do_perform(VlmDevice* device, int sid)
{
    received.clear();
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeRequestCustomPC(sid, asked, frame)))
        return false;
    VlmReply reply;
    if (!ReadCheckedReply(device, sid, kGetReply, kPCOpcode, reply))
        return false;
    return VlmCustomPCHelper::FromOpData(reply.data, reply.length, received);
}

bool DeleteCustomCCSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeDeleteCustomCC(sid, list, frame)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, kDeleted, kCCOpcode, reply);
}

bool DeleteCustomPCSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeDeleteCustomPC(sid, list, frame)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, kDeleted, kPCOpcode, reply);
}

bool UploadCustomSwitchKnobSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t payload[kPayloadCapacity] = {};
    const int length = composeSwitchKnobList(list, payload, sizeof payload);
    if (length <= 0)
        return Fail(kVlmResultOutOfRange);
    VlmReply reply;
    return Exchange(device, sid, kSet, kSwitchKnobOpcode, payload, length, kAck, kSwitchKnobOpcode, reply);
}

bool DownloadCustomSwitchKnobSession::do_perform(VlmDevice* device, int sid)
{
    received.clear();
    uint8_t payload[kPayloadCapacity] = {};
    const int length = composeSwitchKnobRequest(asked, payload, sizeof payload);
    if (length <= 0)
        return Fail(kVlmResultOutOfRange);
    VlmReply reply;
    if (!Exchange(device, sid, kGet, kSwitchKnobOpcode, payload, length, kGetReply, kSwitchKnobOpcode, reply))
        return false;
    const bool wellFormed = vlmcustomlist::Parse(reply.data, reply.length, kSwitchKnobEntrySize, received,
                                                 [](const uint8_t* at) {
                                                     CustomSwitchKnobData entry;
                                                     entry.custom_id = vlmpayload::I32(at);
                                                     entry.action_type = vlmpayload::I32(at + 4);
                                                     entry.dsp_block_id = vlmpayload::I32(at + 8);
                                                     entry.dsp_param_index = vlmpayload::I32(at + 12);
                                                     return entry;
                                                 });
    return wellFormed || Fail(kVlmResultReplyLength);
}

bool DeleteCustomSwitchKnobSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t payload[kPayloadCapacity] = {};
    const int length = composeSwitchKnobList(list, payload, sizeof payload);
    if (length <= 0)
        return Fail(kVlmResultOutOfRange);
    VlmReply reply;
    return Exchange(device, sid, kDelete, kSwitchKnobOpcode, payload, length, kDelete, kSwitchKnobOpcode, reply);
}
