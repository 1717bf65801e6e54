#pragma once

#include <cstdint>

class VlmDevice;

// The one-byte setter several requests share: action 1 with its opcode and
// one byte, acknowledged by action 4 with the same opcode.
class VlmSysCommandHelper
{
public:
    VlmSysCommandHelper(uint8_t opcode, int32_t timeoutMs) : opcode(opcode), timeoutMs(timeoutMs) {}

    // A result code, 0 on success: 17 without device, 1 no reply, 2 another
    // action, 3 another opcode, 7 a reply too long to read.
    int SetData(VlmDevice* device, int sid, uint8_t value) const;

private:
    uint8_t opcode;
    int32_t timeoutMs;
};
