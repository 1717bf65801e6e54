#pragma once

#include "VlmBinaryPresetConverterHead.h"

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vlmhw
{
// Writes little-endian values into the head preset buffer at a position it
// advances. A write that would pass the buffer writes nothing and fails, so
// an over-long preset fails its encoding instead of running past the buffer.
class HeadPresetWriter
{
public:
    HeadPresetWriter(HeadPresetBuffer& buffer, size_t& position) : buffer_(buffer), position_(position) {}

    bool PutU8(uint8_t value);
    bool PutI32(int32_t value);
    bool PutF32(float value);
    bool PutBytes(const unsigned char* bytes, size_t count);
    // Keeps `count` bytes to be filled later; their offset, or none.
    std::optional<size_t> Reserve(size_t count);
    // Fills 4 bytes kept earlier.
    void PokeI32(size_t at, int32_t value);
    // Takes back what was written from `position` on.
    void Rewind(size_t position);

    size_t Position() const { return position_; }

private:
    bool Fits(size_t count) const { return position_ <= buffer_.size() && buffer_.size() - position_ >= count; }

    HeadPresetBuffer& buffer_;
    size_t& position_;
};

// Where the sections of a head preset lie. The meta length M and template
// length T are rounded up to multiples of 4 (the writer only ever writes 0,
// 4 and 36); every offset is checked against the bytes given.
struct HeadPresetLayout
{
    size_t metaLength = 0; // M, rounded
    // T as stored, none when the bytes end before it.
    std::optional<int32_t> storedTemplateLength;

    size_t TemplateLengthOffset() const { return 4 + metaLength; }
    size_t TemplateOffset() const { return 8 + metaLength; }
};

// Reads M (and T when the bytes hold it); none for empty bytes, a negative
// M or bytes that end inside the meta section.
std::optional<HeadPresetLayout> LocateHeadSections(const std::vector<unsigned char>& preset);

// The data section body [offset of N, offset of N + D), checked against the
// bytes; none when D is negative or the body passes the end.
struct HeadDataBody
{
    size_t begin = 0;
    size_t end = 0;
};
std::optional<HeadDataBody> LocateHeadDataBody(const std::vector<unsigned char>& preset, const HeadPresetLayout& layout);

// Runs a section reader on a copy of the bytes [offset, end) of the caller's
// buffer (end taken as an end offset); null for empty bytes and when the
// reader throws, so that no exception leaves a converter.
Json::Value ReadHeadSection(const unsigned char* bytes, size_t offset, size_t end,
                            Json::Value (*read)(const std::vector<unsigned char>& preset));
} // namespace vlmhw
