/*
 * Builds and takes apart the device's SysEx frames. Composing packs the payload straight in behind
 * the header, then takes the checksum over the packed bytes. IsVlmSysEx compares that sum on a
 * received frame, and GetOpData8 unpacks the payload. GetOpData8 and the header readers test only
 * pointers and lengths, not the checksum.
 */
#include "VlmSysEx.h"

namespace
{
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;

// XOR of the packed bytes, cut to 7 bits because it travels as a data byte inside the SysEx frame.
// No bytes give 0, the value a frame without payload carries.
uint8_t checksumOf(const uint8_t* packed, int length)
{
    uint8_t sum = 0;
    for (int i = 0; i < length; ++i)
        sum ^= packed[i];
    return sum & 0x7F;
}

uint8_t headerByte(const uint8_t* bytes, int length, int index)
{
    return bytes != nullptr && length > index ? bytes[index] : 0;
}
} // namespace

int VlmSysEx::ComposeVlmSysEx(uint8_t sid, uint8_t action, uint8_t opcode, const uint8_t* payload, int32_t length,
                              uint8_t* out)
{
    if (out == nullptr)
        return 0;
    out[0] = kSysExStart;
    out[1] = 0x01;
    out[2] = sid;
    out[3] = 0;
    out[4] = action;
    out[5] = opcode;
    int packed = 0;
    if (payload != nullptr && length > 0)
    {
        // Packing does not know the size of out, so the caller must provide FrameLength(length)
        // bytes: 10 payload bytes pack to 12 and make a frame of 19.
        packed =
            static_cast<int>(SetupMidiDataFromGeneralData(out + kHeaderLength, payload, static_cast<uint32_t>(length)));
        out[3] = checksumOf(out + kHeaderLength, packed);
    }
    out[kHeaderLength + packed] = kSysExEnd;
    return kMinFrameLength + packed;
}

bool VlmSysEx::IsVlmSysEx(const uint8_t* bytes, int length)
{
    if (bytes == nullptr || length < kMinFrameLength)
        return false;
    if (bytes[0] != kSysExStart || bytes[length - 1] != kSysExEnd)
        return false;
    return bytes[3] == checksumOf(bytes + kHeaderLength, length - kMinFrameLength);
}

uint8_t VlmSysEx::GetSid(const uint8_t* bytes, int length)
{
    return headerByte(bytes, length, 2);
}
uint8_t VlmSysEx::GetChecksum(const uint8_t* bytes, int length)
{
    return headerByte(bytes, length, 3);
}
uint8_t VlmSysEx::GetOpMsb(const uint8_t* bytes, int length)
{
    return headerByte(bytes, length, 4);
}
uint8_t VlmSysEx::GetOpLsb(const uint8_t* bytes, int length)
{
    return headerByte(bytes, length, 5);
}

int VlmSysEx::GetOpData8(const uint8_t* bytes, int length, uint8_t* out, int capacity)
{
    if (bytes == nullptr || out == nullptr || length < kMinFrameLength || capacity < 0)
        return -1;
    const auto packed = static_cast<uint32_t>(length - kMinFrameLength);
    if (UnpackedLength(packed) > static_cast<uint32_t>(capacity))
        return -1;
    return static_cast<int>(SetupGeneralDataFromMidiData(bytes + kHeaderLength, out, packed));
}

// Each group of up to seven bytes becomes a flag byte, whose bit i holds bit 7 of byte i, followed
// by the bytes cut to 7 bits. For example 81 02 FF gives 05 01 02 7F.
uint32_t VlmSysEx::SetupMidiDataFromGeneralData(uint8_t* out, const uint8_t* in, uint32_t length)
{
    uint32_t written = 0;
    for (uint32_t start = 0; start < length; start += 7)
    {
        const uint32_t count = length - start < 7 ? length - start : 7;
        uint8_t flags = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            flags |= static_cast<uint8_t>((in[start + i] >> 7) << i);
            out[written + 1 + i] = in[start + i] & 0x7F;
        }
        out[written] = flags;
        written += count + 1;
    }
    return written;
}

// Reverses the packing: 05 01 02 7F gives 81 02 FF. A short last group yields one byte less than
// it holds, and a flag byte alone yields nothing, which is what UnpackedLength counts.
uint32_t VlmSysEx::SetupGeneralDataFromMidiData(const uint8_t* in, uint8_t* out, uint32_t length)
{
    uint32_t written = 0;
    for (uint32_t start = 0; start < length; start += 8)
    {
        const uint32_t groupLength = length - start < 8 ? length - start : 8;
        const uint8_t flags = in[start];
        // Data bytes pass as they come: a set bit 7 in one stays set.
        for (uint32_t i = 0; i + 1 < groupLength; ++i)
            out[written++] = static_cast<uint8_t>(in[start + 1 + i] | (((flags >> i) & 1u) << 7));
    }
    return written;
}
