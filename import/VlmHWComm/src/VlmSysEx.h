#pragma once

#include <cstdint>

// The device's SysEx frame: F0 01 sid checksum action opcode payload... F7,
// the payload packed seven 8-bit bytes into eight 7-bit ones. Stateless; the
// caller owns every buffer.
class VlmSysEx
{
public:
    static constexpr int kHeaderLength = 6;
    static constexpr int kMinFrameLength = 7;

    // Packed size of an L-byte payload, and unpacked size of P packed bytes.
    static constexpr uint32_t PackedLength(uint32_t length)
    {
        return 8 * (length / 7) + (length % 7 != 0 ? length % 7 + 1 : 0);
    }
    static constexpr uint32_t UnpackedLength(uint32_t packed)
    {
        return 7 * (packed / 8) + (packed % 8 >= 2 ? packed % 8 - 1 : 0);
    }
    static constexpr int FrameLength(int payloadLength)
    {
        return kMinFrameLength
               + static_cast<int>(PackedLength(payloadLength > 0 ? static_cast<uint32_t>(payloadLength) : 0));
    }

    // Writes the whole frame (FrameLength(length) bytes) and returns its length;
    // 0 when out is null.
    static int ComposeVlmSysEx(uint8_t sid, uint8_t action, uint8_t opcode, const uint8_t* payload, int32_t length,
                               uint8_t* out);

    static bool IsVlmSysEx(const uint8_t* bytes, int length);

    // Header bytes; 0 when the message is too short to hold the byte (device
    // bytes are untrusted, so even these never read past the message).
    static uint8_t GetSid(const uint8_t* bytes, int length);
    static uint8_t GetChecksum(const uint8_t* bytes, int length);
    static uint8_t GetOpMsb(const uint8_t* bytes, int length);
    static uint8_t GetOpLsb(const uint8_t* bytes, int length);

    // Unpacks bytes 6 to length - 2 into out and returns the unpacked length.
    // Refused (-1, nothing written) when the message is shorter than a frame,
    // a pointer is null, or the payload would unpack past capacity.
    static int GetOpData8(const uint8_t* bytes, int length, uint8_t* out, int capacity);

    // Pack and unpack; each returns the number of bytes written.
    static uint32_t SetupMidiDataFromGeneralData(uint8_t* out, const uint8_t* in, uint32_t length);
    static uint32_t SetupGeneralDataFromMidiData(const uint8_t* in, uint8_t* out, uint32_t length);
};
