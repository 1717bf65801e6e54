#pragma once

#include "VlmDeviceSession.h"

#include <cstdint>

// One reply's unpacked payload, in the area every request unpacks into. The
// area starts zeroed, so a value read from its start where the device sent
// fewer bytes reads those as zero and never reaches past the area.
struct VlmReply
{
    uint8_t data[VlmChannelSession::kPayloadCapacity] = {};
    int length = 0;
};

// What the device requests share: one frame out under the request's own
// session id, replies checked for action, opcode and size before anything
// in them is read.
class VlmRequestSession : public VlmChannelSession
{
protected:
    static constexpr int kAnyOpcode = -1;

    // Composes and sends one frame; a payload length of 0 sends none.
    static void SendFrame(VlmDevice* device, int sid, uint8_t action, uint8_t opcode, const uint8_t* payload,
                          int length);
    // Sends a composer's frame; a composer's 0 (the payload did not fit its
    // area) is refused with 17 and nothing is sent.
    bool SendComposed(VlmDevice* device, const uint8_t* frame, int length);

    // Reads the next reply and unpacks it: false with 1 (none in time),
    // 2 (another action), 3 (another opcode, unless kAnyOpcode) or 7 (too
    // long for its areas).
    bool ReadCheckedReply(VlmDevice* device, int sid, uint8_t action, int opcode, VlmReply& reply);

    // SendFrame, then ReadCheckedReply.
    bool Exchange(VlmDevice* device, int sid, uint8_t action, uint8_t opcode, const uint8_t* payload, int length,
                  uint8_t replyAction, int replyOpcode, VlmReply& reply);

    bool Fail(int code)
    {
        SetResultCode(code);
        return false;
    }
};
