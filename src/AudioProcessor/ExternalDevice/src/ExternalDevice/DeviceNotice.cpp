/*
 * Turns one raw device frame into a typed notice: the frame check comes first, then the payload is
 * decoded and the action and opcode bytes pick the fields to fill.
 */
#include "ExternalDevice/DeviceNotice.h"

#include "VlmDeviceSession.h"
#include "VlmPayload.h"
#include "VlmSysEx.h"

namespace
{
constexpr uint8_t kReport = 3;
constexpr uint8_t kNotification = 18;
constexpr uint8_t kPresetSaved = 39;
constexpr uint8_t kBlockParameter = 55;
constexpr uint8_t kPresetSwitched = 56;
} // namespace

namespace vlm::device
{
DeviceNotice decodeNotice(const uint8_t* bytes, int length)
{
    // Kind starts as None, so a frame that matches no branch below, or whose payload is too short
    // for its branch, reports nothing.
    DeviceNotice notice;
    if (bytes == nullptr || !VlmSysEx::IsVlmSysEx(bytes, length))
        return notice;
    uint8_t payload[VlmChannelSession::kPayloadCapacity] = {};
    const int size = VlmSysEx::GetOpData8(bytes, length, payload, sizeof payload);
    const uint8_t action = VlmSysEx::GetOpMsb(bytes, length);
    const uint8_t opcode = VlmSysEx::GetOpLsb(bytes, length);
    if (action == kNotification && size >= 5)
    {
        // Chosen by the action alone, whatever the opcode; a 4-byte key and a 1-byte value make
        // the minimum of 5.
        notice.kind = NoticeKind::Switch;
        notice.key = vlmpayload::I32(payload);
        notice.value = payload[4];
    }
    else if (action == kReport && opcode == kPresetSaved && size >= 1)
    {
        notice.kind = NoticeKind::PresetSaved;
        notice.slot = payload[0];
    }
    else if (action == kReport && opcode == kPresetSwitched && size >= 1)
    {
        notice.kind = NoticeKind::PresetSwitched;
        notice.program = payload[0];
    }
    else if (action == kReport && opcode == kBlockParameter && size >= 12)
    {
        // Three 4-byte fields at offsets 0, 4 and 8 make the minimum of 12.
        notice.kind = NoticeKind::BlockParameter;
        notice.fx = vlmpayload::I32(payload);
        notice.index = vlmpayload::I32(payload + 4);
        notice.parameterValue = vlmpayload::F32(payload + 8);
    }
    return notice;
}
} // namespace vlm::device
