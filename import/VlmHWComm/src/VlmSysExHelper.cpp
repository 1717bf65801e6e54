/*
 * Builds complete request frames from a request's arguments. A composer names its action and
 * opcode and fills a payload area, through a Writer in composeWith or through a list builder in
 * composeList. Both end in frameOf, which refuses an empty payload or passes it on to VlmSysEx.
 * Requests without payload call frameOf directly. Nothing is kept between calls.
 */
#include "VlmSysExHelper.h"

#include "VlmCustomCCHelper.h"
#include "VlmCustomPCHelper.h"
#include "VlmDeviceSession.h"
#include "VlmFrameActions.h"
#include "VlmPayload.h"
#include "VlmSysEx.h"

namespace VlmSysExHelper
{
namespace
{
// A payload that fits this area makes a frame of at most 885 bytes, so it also fits the 1024 the
// caller provides.
constexpr int kArea = VlmChannelSession::kPayloadCapacity;

// A frame from a payload builder's result: an empty payload (length 0) is
// how a builder says it did not fit, so only frames that carry none pass
// withPayload false.
int frameOf(int sid, uint8_t action, uint8_t opcode, const uint8_t* payload, int length, bool withPayload,
            uint8_t* frame)
{
    if (frame == nullptr || (withPayload && length <= 0))
        return 0;
    return VlmSysEx::ComposeVlmSysEx(static_cast<uint8_t>(sid), action, opcode, payload, length, frame);
}

// Runs build on a Writer over a fresh area. build need not check its writes: one overflow makes
// Length() 0, and frameOf then leaves frame untouched.
template <typename Build>
int composeWith(int sid, uint8_t action, uint8_t opcode, uint8_t* frame, Build build)
{
    if (frame == nullptr)
        return 0;
    uint8_t payload[kArea] = {};
    vlmpayload::Writer writer(payload, kArea);
    build(writer);
    return frameOf(sid, action, opcode, payload, writer.Length(), true, frame);
}

// The list builders fill the area themselves and return the payload length; 0 or less is refused.
template <typename List, typename Builder>
int composeList(int sid, uint8_t action, uint8_t opcode, const List& list, uint8_t* frame, Builder builder)
{
    if (frame == nullptr)
        return 0;
    uint8_t payload[kArea] = {};
    return frameOf(sid, action, opcode, payload, builder(list, payload, kArea), true, frame);
}
} // namespace

int ComposeRequestPreset(int sid, int32_t model, int32_t type, uint8_t* frame)
{
    // Model goes first, and both values are cut to their low byte: 0x102 is sent as 02.
    return composeWith(sid, vlmaction::kGet, 1, frame, [&](vlmpayload::Writer& w) {
        w.U8(static_cast<uint8_t>(model));
        w.U8(static_cast<uint8_t>(type));
    });
}

int ComposeFactoryReset(int sid, uint8_t* frame)
{
    return frameOf(sid, 9, 0, nullptr, 0, false, frame);
}

int ComposeSetToHwPresetPosition(int sid, uint8_t* frame)
{
    return frameOf(sid, 19, 0, nullptr, 0, false, frame);
}

int ComposeWriteFlashRequest(int sid, uint8_t* frame, const uint8_t* data, uint32_t length, uint32_t address)
{
    // The Writer would copy from the null pointer. With length 0 it copies nothing, so null is
    // accepted then.
    if (data == nullptr && length > 0)
        return 0;
    // Address, length and sum take 9 bytes around the data, so at most 759 data bytes fit. The sum
    // covers the data alone.
    return composeWith(sid, vlmaction::kSet, 34, frame, [&](vlmpayload::Writer& w) {
        w.U32(address);
        w.U32(length);
        // Tested before the cast to int, which could turn a huge length negative. Lengths 760 to
        // 768 pass here and are refused by the Writer.
        if (length > static_cast<uint32_t>(kArea))
        {
            w.Bytes(nullptr, -1); // cannot fit: refused
            return;
        }
        w.Bytes(data, static_cast<int>(length));
        w.U8(vlmpayload::ByteSum(data, length));
    });
}

int ComposeSaveCustomCC(int sid, const std::vector<CustomCCData>& list, uint8_t* frame)
{
    // In saving, deleting and requesting alike, opcode 2 carries the CC records and 3 the PC
    // records; only action and builder change.
    return composeList(sid, vlmaction::kSet, 2, list, frame, VlmCustomCCHelper::ComposeSaveOpData);
}

int ComposeSaveCustomPC(int sid, const std::vector<CustomPCData>& list, uint8_t* frame)
{
    return composeList(sid, vlmaction::kSet, 3, list, frame, VlmCustomPCHelper::ComposeSaveOpData);
}

int ComposeDeleteCustomCC(int sid, const std::vector<CustomCCData>& list, uint8_t* frame)
{
    return composeList(sid, vlmaction::kDelete, 2, list, frame, VlmCustomCCHelper::ComposeDeleteOpData);
}

int ComposeDeleteCustomPC(int sid, const std::vector<CustomPCData>& list, uint8_t* frame)
{
    return composeList(sid, vlmaction::kDelete, 3, list, frame, VlmCustomPCHelper::ComposeDeleteOpData);
}

int ComposeRequestCustomCC(int sid, const std::vector<CustomCCData>& list, uint8_t* frame)
{
    return composeList(sid, vlmaction::kGet, 2, list, frame, VlmCustomCCHelper::ComposeRequestOpData);
}

int ComposeRequestCustomPC(int sid, const std::vector<CustomPCData>& list, uint8_t* frame)
{
    return composeList(sid, vlmaction::kGet, 3, list, frame, VlmCustomPCHelper::ComposeRequestOpData);
}

int ComposeRequestAllCustomCC(int sid, uint8_t* frame)
{
    // An empty list asks for all records. The builder must still return a payload for it, since
    // composeList refuses a length of 0.
    return ComposeRequestCustomCC(sid, {}, frame);
}

int ComposeRequestAllCustomPC(int sid, uint8_t* frame)
{
    return ComposeRequestCustomPC(sid, {}, frame);
}

int ComposeSaveDspParameter(int sid, int32_t fxId, int32_t index, float value, uint8_t* frame)
{
    // The float travels as its raw 32 bits, low byte first: 1.0 is 00 00 80 3F before packing.
    return composeWith(sid, vlmaction::kSet, 4, frame, [&](vlmpayload::Writer& w) {
        w.I32(fxId);
        w.I32(index);
        w.F32(value);
    });
}

int ComposeSaveDspSingleBlockOnOffParameter(int sid, int32_t fxId, uint8_t on, uint8_t* frame)
{
    return composeWith(sid, vlmaction::kSet, 21, frame, [&](vlmpayload::Writer& w) {
        w.I32(fxId);
        w.U8(on);
    });
}

int ComposeUploadToggleSigpath(int sid, const std::vector<ToggleData>& toggles, uint8_t* frame)
{
    // A 32-bit count, then two bytes per toggle: 4 + 2 * 382 = 768, so 382 toggles fit and 383 are
    // refused. fxId is cut to one byte here, while the single block request sends 32 bits.
    return composeWith(sid, vlmaction::kSet, 5, frame, [&](vlmpayload::Writer& w) {
        w.I32(static_cast<int32_t>(toggles.size()));
        for (const ToggleData& toggle : toggles)
        {
            w.U8(static_cast<uint8_t>(toggle.fxId));
            w.U8(toggle.isOn);
        }
    });
}

int ComposeUploadExchange(int sid, int32_t oldFxId, int32_t newFxId, uint8_t* frame)
{
    // The old id goes first; swapped arguments would still make a well-formed frame.
    return composeWith(sid, vlmaction::kSet, 6, frame, [&](vlmpayload::Writer& w) {
        w.I32(oldFxId);
        w.I32(newFxId);
    });
}
} // namespace VlmSysExHelper
