/*
 * Runs the requests that concern preset slots, from reading or switching the current one to
 * checksums, factory reset and flash writes. The sessions that await a reply implement do_perform,
 * which sends a frame under the session id and checks what comes back before any of it is used.
 * SwitchPresetSession overrides Perform itself, because its two-byte message has no session id and
 * gets no reply.
 */
#include "PresetSlotRequests.h"

#include "VlmDevice.h"
#include "VlmFrameActions.h"
#include "VlmPayload.h"
#include "VlmSysExHelper.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t kCurrentSlotOpcode = 16, kChecksumOpcode = 36, kFlashOpcode = 34;
constexpr uint8_t kHwPositionReply = 20, kFactoryResetReply = 16;
constexpr int kChecksumEntrySize = 10;
} // namespace

bool GetCurrentPresetSlotSession::do_perform(VlmDevice* device, int sid)
{
    VlmReply reply;
    if (!Exchange(device, sid, vlmaction::kGet, kCurrentSlotOpcode, nullptr, 0, vlmaction::kGetReply,
                  kCurrentSlotOpcode, reply))
        return false;
    if (reply.length < 2)
        return Fail(kVlmResultReplyLength);
    // Type first here, unlike the preset request and chunk.
    type = reply.data[0];
    model = reply.data[1];
    return true;
}

bool SwitchPresetSession::Perform(VlmDevice* device)
{
    if (device == nullptr)
    {
        SetResultCode(kVlmResultNoDevice);
        return false;
    }
    // Slots are numbered in groups of five: model 3 of type 2 is program 13.
    const int program = model + 5 * type;
    // A program change carries 0 to 127; anything above would be read as a
    // status byte by the device.
    if (program > 127)
    {
        SetResultCode(kVlmResultOutOfRange);
        return false;
    }
    const uint8_t message[2] = {status, static_cast<uint8_t>(program)};
    return device->Send(message, 2) == 2;
}

bool SetToHwPresetPositionSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeSetToHwPresetPosition(sid, frame)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, kHwPositionReply, kAnyOpcode, reply);
}

bool FactoryResetSession::do_perform(VlmDevice* device, int sid)
{
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeFactoryReset(sid, frame)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, kFactoryResetReply, kAnyOpcode, reply);
}

bool DownloadPresetChecksumSession::do_perform(VlmDevice* device, int sid)
{
    // Cleared first, so a failed second run does not show the entries of the first.
    result.clear();
    uint8_t payload[kPayloadCapacity] = {};
    vlmpayload::Writer writer(payload, sizeof payload);
    writer.I32(static_cast<int32_t>(presetIds.size()));
    for (int32_t id : presetIds)
        writer.I32(id);
    // One test after the loop covers the count and every id; nothing has been sent yet.
    if (!writer.Fits())
        return Fail(kVlmResultOutOfRange);

    VlmReply reply;
    if (!Exchange(device, sid, vlmaction::kGet, kChecksumOpcode, payload, writer.Length(), vlmaction::kGetReply,
                  kChecksumOpcode, reply))
        return false;
    if (reply.length < 4)
        return Fail(kVlmResultReplyLength);
    // 64 bits keep the size product below from overflowing, however large the count in the reply.
    // A count of 3 needs 4 + 3 x 10 = 34 bytes.
    const int64_t count = vlmpayload::I32(reply.data);
    // A count of 0 or below is a success with an empty result.
    if (count <= 0)
        return true;
    // The count must be carried: entries are never read past the reply.
    if (4 + count * kChecksumEntrySize > reply.length)
        return Fail(kVlmResultReplyLength);
    for (int64_t i = 0; i < count; ++i)
    {
        const uint8_t* at = reply.data + 4 + i * kChecksumEntrySize;
        DownloadPresetChecksumData entry;
        // An entry is two 4-byte words and two single bytes, which together make up
        // kChecksumEntrySize.
        entry.first = vlmpayload::U32(at);
        entry.second = vlmpayload::U32(at + 4);
        entry.trailing[0] = at[8];
        entry.trailing[1] = at[9];
        result.push_back(entry);
    }
    return true;
}

bool WriteFlashSession::do_perform(VlmDevice* device, int sid)
{
    // The session keeps only a pointer, so the caller's bytes must live until this has run. Null
    // is accepted with length 0 only.
    if (length > kMaxLength || (data == nullptr && length > 0))
        return Fail(kVlmResultOutOfRange);
    uint8_t frame[kReplyCapacity] = {};
    if (!SendComposed(device, frame, VlmSysExHelper::ComposeWriteFlashRequest(sid, frame, data, length, address)))
        return false;
    VlmReply reply;
    return ReadCheckedReply(device, sid, vlmaction::kAck, kFlashOpcode, reply);
}
