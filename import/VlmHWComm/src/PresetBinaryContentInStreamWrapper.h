#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vlmhw
{
// The read cursor of the preset decoders. Every read is bounded by the end
// of its range and fails, moving nothing, when it would reach past it:
// device bytes are untrusted.
class PresetBinaryContentInStreamWrapper
{
public:
    explicit PresetBinaryContentInStreamWrapper(const std::vector<unsigned char>& bytes);
    PresetBinaryContentInStreamWrapper(const std::vector<unsigned char>& bytes, size_t begin, size_t end);

    bool ReadU32(uint32_t& value);
    bool ReadI32(int32_t& value);
    bool ReadF32(float& value);
    bool PeekU32(uint32_t& value) const;
    bool ReadText(size_t length, std::string& text);
    bool ReadBytes(size_t length, std::vector<unsigned char>& bytes);
    bool Skip(size_t length);

    // A cursor over the next `length` bytes; this one moves past them.
    std::optional<PresetBinaryContentInStreamWrapper> Take(size_t length);

    size_t Position() const { return position_; }
    size_t Remaining() const { return end_ - position_; }

private:
    const std::vector<unsigned char>& bytes_;
    size_t position_;
    size_t end_;
};
} // namespace vlmhw
