/*
 * Builds a head preset by running three section writers over one buffer; each advances the shared
 * position, so the order of the calls is the order of the sections.
 */
#include "VlmBinaryPresetConverterHead.h"

#include <memory>

namespace vlmhw
{
std::vector<unsigned char> VlmBinaryPresetConverterHead::CreateFromJsonString(const std::string& data,
                                                                              const std::string& meta,
                                                                              const std::string& templateText) const
{
    try
    {
        const auto buffer = std::make_unique<HeadPresetBuffer>(); // zeroed
        size_t position = 0;
        // The first writer that fails stops the chain, and the partly filled buffer is dropped.
        if (!LoadJsonMetaString(meta, buffer.get(), position) || !LoadJsonTemplateString(templateText, buffer.get(), position)
            || !LoadJsonDataString(data, buffer.get(), position))
            return {};
        // Only the bytes up to position are returned, not all 5120.
        return std::vector<unsigned char>(buffer->begin(), buffer->begin() + static_cast<std::ptrdiff_t>(position));
    }
    catch (const std::exception&) // a member of the wrong kind
    {
        return {};
    }
}
} // namespace vlmhw
