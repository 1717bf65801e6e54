/*
 * Maps a device type to a newly made converter that the caller owns; a type outside the cases
 * gives null, so the result must be checked before use.
 */
#include "VlmBinaryPresetConverterFactory.h"

#include "VlmBinaryPresetConverterHead.h"
#include "VlmBinaryPresetConverterMini.h"

namespace vlmhw
{
std::unique_ptr<VlmBinaryPresetConverter> VlmBinaryPresetConverterFactory::Create(DeviceType type) const
{
    switch (type)
    {
    case kDeviceTypeHead: return std::make_unique<VlmBinaryPresetConverterHead>();
    case kDeviceTypeMini: return std::make_unique<VlmBinaryPresetConverterMini>();
    // These classes each serve several types, so they are given the type to pick the codec.
    case 4:
    case 7: return std::make_unique<VlmBinaryPresetConverterDistortion>(type);
    case 5:
    case 6:
    case 8:
    case 9: return std::make_unique<VlmBinaryPresetConverterUniform>(type);
    default: return nullptr;
    }
}
} // namespace vlmhw
