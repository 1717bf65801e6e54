/*
 * Binds the three custom MIDI lists to the generic send and fetch sessions. The constructors only
 * hand over a frame composer, an opcode and the expected reply action or the parser; the base
 * class calls them later, when the session runs. CC and PC lists take these functions from
 * helpers, while the switch/knob list builds its own here from one shared template and a per-entry
 * writer.
 */
#include "CustomMidiRequests.h"

#include "VlmCustomCCHelper.h"
#include "VlmCustomListWire.h"
#include "VlmCustomPCHelper.h"
#include "VlmFrameActions.h"
#include "VlmSysEx.h"
#include "VlmSysExHelper.h"

namespace
{
constexpr uint8_t kCCOpcode = 2, kPCOpcode = 3, kSwitchKnobOpcode = 24;
constexpr int kSwitchKnobEntrySize = 16;

// The action is fixed at compile time and the entry writer is passed in, so save, delete and
// request share the buffer and length checks. A result of 0 means that no frame was composed.
template <uint8_t Action, typename Build>
int composeSwitchKnob(int sid, const std::vector<CustomSwitchKnobData>& list, uint8_t* frame, Build build)
{
    if (frame == nullptr)
        return 0;
    // At 16 bytes an entry, 47 entries take 752 of the 768 bytes; a 48th would fill the payload
    // and leave no room for anything beside the entries.
    uint8_t payload[VlmChannelSession::kPayloadCapacity] = {};
    const int length = vlmcustomlist::Compose(list, payload, sizeof payload, build);
    if (length <= 0)
        return 0;
    return VlmSysEx::ComposeVlmSysEx(static_cast<uint8_t>(sid), Action, kSwitchKnobOpcode, payload, length, frame);
}

// The field order must stay in step with the offsets in parseSwitchKnob.
void writeWhole(vlmpayload::Writer& writer, const CustomSwitchKnobData& entry)
{
    writer.I32(entry.custom_id);
    writer.I32(entry.action_type);
    writer.I32(entry.dsp_block_id);
    writer.I32(entry.dsp_param_index);
}

int composeSaveSwitchKnob(int sid, const std::vector<CustomSwitchKnobData>& list, uint8_t* frame)
{
    return composeSwitchKnob<vlmaction::kSet>(sid, list, frame, writeWhole);
}

int composeDeleteSwitchKnob(int sid, const std::vector<CustomSwitchKnobData>& list, uint8_t* frame)
{
    return composeSwitchKnob<vlmaction::kDelete>(sid, list, frame, writeWhole);
}

// Writes 4 bytes per entry instead of 16; the other fields of the asked entries are ignored.
int composeRequestSwitchKnob(int sid, const std::vector<CustomSwitchKnobData>& list, uint8_t* frame)
{
    return composeSwitchKnob<vlmaction::kGet>(
        sid, list, frame,
        [](vlmpayload::Writer& writer, const CustomSwitchKnobData& entry) { writer.I32(entry.custom_id); });
}

bool parseSwitchKnob(const uint8_t* bytes, int length, std::vector<CustomSwitchKnobData>& list)
{
    return vlmcustomlist::Parse(bytes, length, kSwitchKnobEntrySize, list, [](const uint8_t* at) {
        CustomSwitchKnobData entry;
        entry.custom_id = vlmpayload::I32(at);
        entry.action_type = vlmpayload::I32(at + 4);
        entry.dsp_block_id = vlmpayload::I32(at + 8);
        entry.dsp_param_index = vlmpayload::I32(at + 12);
        return entry;
    });
}
} // namespace

UploadCustomCCSession::UploadCustomCCSession(std::vector<CustomCCData> list)
    : CustomListSend(std::move(list), VlmSysExHelper::ComposeSaveCustomCC, vlmaction::kAck, kCCOpcode)
{
}

UploadCustomPCSession::UploadCustomPCSession(std::vector<CustomPCData> list)
    : CustomListSend(std::move(list), VlmSysExHelper::ComposeSaveCustomPC, vlmaction::kAck, kPCOpcode)
{
}

// With kVlmResultOk as the malformed code, a bad list still makes the request return false.
DownloadCustomizeCCSession::DownloadCustomizeCCSession(std::vector<CustomCCData> asked)
    : CustomListFetch(std::move(asked), VlmSysExHelper::ComposeRequestCustomCC, VlmCustomCCHelper::FromOpData,
                      kCCOpcode, kVlmResultOk)
{
}

DownloadCustomizePCSession::DownloadCustomizePCSession(std::vector<CustomPCData> asked)
    : CustomListFetch(std::move(asked), VlmSysExHelper::ComposeRequestCustomPC, VlmCustomPCHelper::FromOpData,
                      kPCOpcode, kVlmResultOk)
{
}

// The expected action differs from the upload's kAck although the opcode is the same.
DeleteCustomCCSession::DeleteCustomCCSession(std::vector<CustomCCData> list)
    : CustomListSend(std::move(list), VlmSysExHelper::ComposeDeleteCustomCC, vlmaction::kDeleted, kCCOpcode)
{
}

DeleteCustomPCSession::DeleteCustomPCSession(std::vector<CustomPCData> list)
    : CustomListSend(std::move(list), VlmSysExHelper::ComposeDeleteCustomPC, vlmaction::kDeleted, kPCOpcode)
{
}

UploadCustomSwitchKnobSession::UploadCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> list)
    : CustomListSend(std::move(list), composeSaveSwitchKnob, vlmaction::kAck, kSwitchKnobOpcode)
{
}

DownloadCustomSwitchKnobSession::DownloadCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> asked)
    : CustomListFetch(std::move(asked), composeRequestSwitchKnob, parseSwitchKnob, kSwitchKnobOpcode,
                      kVlmResultReplyLength)
{
}

DeleteCustomSwitchKnobSession::DeleteCustomSwitchKnobSession(std::vector<CustomSwitchKnobData> list)
    : CustomListSend(std::move(list), composeDeleteSwitchKnob, vlmaction::kDelete, kSwitchKnobOpcode)
{
}
