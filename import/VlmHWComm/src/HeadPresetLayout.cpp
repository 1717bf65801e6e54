/*
 * Writes the bytes of a head preset in order and, for reading, finds where its sections begin and
 * end. The writer holds references to the caller's buffer and position, so writers made one after
 * another on the same pair continue where the last one stopped. LocateHeadSections has to run
 * first, because LocateHeadDataBody starts from the layout it returns.
 */
#include "HeadPresetLayout.h"

#include "PresetBinaryContentInStreamWrapper.h"

#include <cstring>

namespace vlmhw
{
namespace
{
// A stored length rounded up to a multiple of 4; none when negative.
std::optional<size_t> roundedLength(int32_t stored)
{
    // 5 becomes 8 and 36 stays 36; widening to size_t first keeps the added 3 from overflowing an
    // int32_t.
    if (stored < 0)
        return std::nullopt;
    return (static_cast<size_t>(stored) + 3) / 4 * 4;
}

bool readI32At(const std::vector<unsigned char>& preset, size_t at, int32_t& value)
{
    PresetBinaryContentInStreamWrapper in(preset, at, preset.size());
    return at <= preset.size() && in.ReadI32(value);
}
} // namespace

bool HeadPresetWriter::PutU8(uint8_t value)
{
    return PutBytes(&value, 1);
}

bool HeadPresetWriter::PutI32(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    const unsigned char bytes[4] = {static_cast<unsigned char>(bits), static_cast<unsigned char>(bits >> 8),
                                    static_cast<unsigned char>(bits >> 16), static_cast<unsigned char>(bits >> 24)};
    return PutBytes(bytes, 4);
}

bool HeadPresetWriter::PutF32(float value)
{
    int32_t bits = 0;
    // Copies the bit pattern; a cast would turn 1.5 into 1.
    std::memcpy(&bits, &value, sizeof bits);
    return PutI32(bits);
}

bool HeadPresetWriter::PutBytes(const unsigned char* bytes, size_t count)
{
    if (!Fits(count))
        return false;
    if (count > 0)
        std::memcpy(buffer_.data() + position_, bytes, count);
    position_ += count;
    return true;
}

std::optional<size_t> HeadPresetWriter::Reserve(size_t count)
{
    if (!Fits(count))
        return std::nullopt;
    // The kept bytes are zeroed, so a place that is never filled reads as 0.
    const size_t at = position_;
    std::memset(buffer_.data() + at, 0, count);
    position_ += count;
    return at;
}

void HeadPresetWriter::PokeI32(size_t at, int32_t value)
{
    // A local position lets PutI32 do the write without moving the shared one.
    size_t position = at;
    HeadPresetWriter(buffer_, position).PutI32(value);
}

void HeadPresetWriter::Rewind(size_t position)
{
    // A position at or past the current one changes nothing; otherwise the dropped bytes are
    // zeroed again.
    if (position < position_)
    {
        std::memset(buffer_.data() + position, 0, position_ - position);
        position_ = position;
    }
}

std::optional<HeadPresetLayout> LocateHeadSections(const std::vector<unsigned char>& preset)
{
    int32_t storedMeta = 0;
    if (!readI32At(preset, 0, storedMeta))
        return std::nullopt;
    const std::optional<size_t> metaLength = roundedLength(storedMeta);
    // M was read from the first 4 bytes, so this subtraction cannot wrap.
    if (!metaLength || *metaLength > preset.size() - 4)
        return std::nullopt;
    HeadPresetLayout layout;
    layout.metaLength = *metaLength;
    int32_t storedTemplate = 0;
    if (readI32At(preset, layout.TemplateLengthOffset(), storedTemplate))
        layout.storedTemplateLength = storedTemplate;
    return layout;
}

std::optional<HeadDataBody> LocateHeadDataBody(const std::vector<unsigned char>& preset, const HeadPresetLayout& layout)
{
    if (!layout.storedTemplateLength)
        return std::nullopt;
    const std::optional<size_t> templateLength = roundedLength(*layout.storedTemplateLength);
    if (!templateLength || *templateLength > preset.size())
        return std::nullopt;
    const size_t lengthAt = layout.TemplateOffset() + *templateLength;
    int32_t storedData = 0;
    if (!readI32At(preset, lengthAt, storedData) || storedData < 0)
        return std::nullopt;
    // With M 36 and T 4 the data length lies at 48 and the body begins at 52. The length was read,
    // so begin is at most the size and the subtraction below cannot wrap.
    const size_t begin = lengthAt + 4;
    if (static_cast<size_t>(storedData) > preset.size() - begin)
        return std::nullopt;
    return HeadDataBody{begin, begin + static_cast<size_t>(storedData)};
}

Json::Value ReadHeadSection(const unsigned char* bytes, size_t offset, size_t end,
                            Json::Value (*read)(const std::vector<unsigned char>& preset))
{
    if (bytes == nullptr || end <= offset)
        return {};
    try
    {
        return read(std::vector<unsigned char>(bytes + offset, bytes + end));
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace vlmhw
