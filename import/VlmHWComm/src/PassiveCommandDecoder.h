#pragma once

#include <cstdint>

namespace vlmhw
{
// Reads the header of a frame the device sent unasked. Does not own the
// bytes: they must outlive the decoder.
class PassiveCommandDecoder
{
public:
    PassiveCommandDecoder(const uint8_t* frame, int length);

    uint8_t GetAction() const { return action; }
    uint8_t GetOpCode() const { return opcode; }
    const uint8_t* GetRawPayload() const { return frame; }
    int GetPayloadLength() const { return length; }

    // The frame's single unpacked payload byte, when the frame has this action
    // and opcode and its payload unpacks to exactly one byte.
    bool ReadSingleByte(uint8_t expectedAction, uint8_t expectedOpcode, uint8_t& value) const;

private:
    const uint8_t* frame;
    int32_t length;
    uint8_t action = 0;
    uint8_t opcode = 0;
};
} // namespace vlmhw
