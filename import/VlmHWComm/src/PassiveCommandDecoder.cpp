/*
 * Reads action and opcode once at construction, then checks them before unpacking a payload. A
 * null frame leaves both at 0, and ReadSingleByte refuses it even when 0 is expected.
 */
#include "PassiveCommandDecoder.h"

#include "VlmDeviceSession.h"
#include "VlmSysEx.h"

namespace vlmhw
{
PassiveCommandDecoder::PassiveCommandDecoder(const uint8_t* frame, int length) : frame(frame), length(length)
{
    if (frame != nullptr)
    {
        action = VlmSysEx::GetOpMsb(frame, length);
        opcode = VlmSysEx::GetOpLsb(frame, length);
    }
}

bool PassiveCommandDecoder::ReadSingleByte(uint8_t expectedAction, uint8_t expectedOpcode, uint8_t& value) const
{
    if (frame == nullptr || action != expectedAction || opcode != expectedOpcode)
        return false;
    uint8_t payload[VlmChannelSession::kPayloadCapacity] = {};
    if (VlmSysEx::GetOpData8(frame, length, payload, sizeof payload) != 1)
        return false;
    // Written only on success; otherwise the caller's value stays as it was.
    value = payload[0];
    return true;
}
} // namespace vlmhw
