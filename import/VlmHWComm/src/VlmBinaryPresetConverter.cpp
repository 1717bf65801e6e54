#include "VlmBinaryPresetConverter.h"

namespace vlmhw
{
// An empty vector's data() may be null; the converters answer null for size 0.
Json::Value VlmBinaryPresetConverter::GetDataJson(const std::vector<unsigned char>& preset) const
{
    return GetDataJson(preset.data(), 0, preset.size());
}

Json::Value VlmBinaryPresetConverter::GetMetaJson(const std::vector<unsigned char>& preset) const
{
    return GetMetaJson(preset.data(), 0, preset.size());
}

Json::Value VlmBinaryPresetConverter::GetTemplateJson(const std::vector<unsigned char>& preset) const
{
    return GetTemplateJson(preset.data(), 0, preset.size());
}
} // namespace vlmhw
