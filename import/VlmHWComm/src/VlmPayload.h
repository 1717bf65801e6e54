#pragma once

#include <cstdint>
#include <cstring>

// Little-endian payloads of the device's requests and replies.
namespace vlmpayload
{
// Writes into a caller's area and remembers whether everything fitted, so a
// request can refuse what its payload area cannot hold before sending.
class Writer
{
public:
    Writer(uint8_t* out, int capacity) : out(out), capacity(out != nullptr ? capacity : 0) {}

    void U8(uint8_t value) { Bytes(&value, 1); }
    void U16(uint16_t value)
    {
        const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
        Bytes(bytes, 2);
    }
    void U32(uint32_t value)
    {
        uint8_t bytes[4];
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(value >> (8 * i));
        Bytes(bytes, 4);
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void F32(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        U32(bits);
    }
    void Bytes(const void* bytes, int count)
    {
        if (count < 0 || count > capacity - size)
        {
            overflow = true;
            return;
        }
        if (count > 0)
            std::memcpy(out + size, bytes, static_cast<size_t>(count));
        size += count;
    }

    bool Fits() const { return !overflow; }
    // The payload length, or 0 when it did not fit.
    int Length() const { return overflow ? 0 : size; }

private:
    uint8_t* out;
    int capacity;
    int size = 0;
    bool overflow = false;
};

// Readers of values the caller has checked to be present.
inline uint16_t U16(const uint8_t* at)
{
    return static_cast<uint16_t>(at[0] | at[1] << 8);
}
inline uint32_t U32(const uint8_t* at)
{
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16
           | static_cast<uint32_t>(at[3]) << 24;
}
inline int32_t I32(const uint8_t* at)
{
    return static_cast<int32_t>(U32(at));
}
inline float F32(const uint8_t* at)
{
    const uint32_t bits = U32(at);
    float value = 0;
    std::memcpy(&value, &bits, 4);
    return value;
}

inline uint8_t ByteSum(const uint8_t* bytes, size_t length)
{
    unsigned sum = 0;
    for (size_t i = 0; i < length; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}
} // namespace vlmpayload
