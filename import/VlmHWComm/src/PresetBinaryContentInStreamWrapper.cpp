/*
 * Walks a byte vector from position_ to end_, neither of which passes the vector's end. The typed
 * reads build on PeekU32, which checks the range and puts four bytes together; the others compare
 * their length with Remaining before they move. The cursor keeps a reference, not a copy, so the
 * vector must outlive it and every cursor split off by Take.
 */
#include "PresetBinaryContentInStreamWrapper.h"

#include <algorithm>
#include <cstring>

namespace vlmhw
{
PresetBinaryContentInStreamWrapper::PresetBinaryContentInStreamWrapper(const std::vector<unsigned char>& bytes)
    : PresetBinaryContentInStreamWrapper(bytes, 0, bytes.size())
{
}

PresetBinaryContentInStreamWrapper::PresetBinaryContentInStreamWrapper(const std::vector<unsigned char>& bytes,
                                                                       size_t begin, size_t end)
    : bytes_(bytes), position_(std::min(begin, std::min(end, bytes.size()))), end_(std::min(end, bytes.size()))
{
}

bool PresetBinaryContentInStreamWrapper::PeekU32(uint32_t& value) const
{
    if (Remaining() < 4)
        return false;
    const unsigned char* at = bytes_.data() + position_;
    // Lowest byte first: 01 02 00 00 reads as 1 + 2 * 256 = 513.
    value = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16
            | static_cast<uint32_t>(at[3]) << 24;
    return true;
}

bool PresetBinaryContentInStreamWrapper::ReadU32(uint32_t& value)
{
    if (!PeekU32(value))
        return false;
    position_ += 4;
    return true;
}

bool PresetBinaryContentInStreamWrapper::ReadI32(int32_t& value)
{
    uint32_t bits = 0;
    if (!ReadU32(bits))
        return false;
    value = static_cast<int32_t>(bits);
    return true;
}

bool PresetBinaryContentInStreamWrapper::ReadF32(float& value)
{
    uint32_t bits = 0;
    if (!ReadU32(bits))
        return false;
    // Copies the bit pattern rather than converting the number: 00 00 80 3F becomes 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return true;
}

bool PresetBinaryContentInStreamWrapper::ReadText(size_t length, std::string& text)
{
    // Compared with what is left, because position_ + length could overflow for a huge length.
    if (Remaining() < length)
        return false;
    text.assign(reinterpret_cast<const char*>(bytes_.data() + position_), length);
    position_ += length;
    return true;
}

bool PresetBinaryContentInStreamWrapper::ReadBytes(size_t length, std::vector<unsigned char>& bytes)
{
    if (Remaining() < length)
        return false;
    // The target must not be the vector being read, since assign would overwrite its own source.
    bytes.assign(bytes_.begin() + static_cast<std::ptrdiff_t>(position_),
                 bytes_.begin() + static_cast<std::ptrdiff_t>(position_ + length));
    position_ += length;
    return true;
}

bool PresetBinaryContentInStreamWrapper::Skip(size_t length)
{
    if (Remaining() < length)
        return false;
    position_ += length;
    return true;
}

std::optional<PresetBinaryContentInStreamWrapper> PresetBinaryContentInStreamWrapper::Take(size_t length)
{
    if (Remaining() < length)
        return std::nullopt;
    // The inner cursor shares the vector, so its Position still counts from the vector's start,
    // not from 0.
    PresetBinaryContentInStreamWrapper inner(bytes_, position_, position_ + length);
    position_ += length;
    return inner;
}
} // namespace vlmhw
