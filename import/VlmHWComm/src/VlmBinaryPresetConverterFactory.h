#pragma once

#include "DeviceType.h"
#include "VlmBinaryPresetConverter.h"

#include <memory>

namespace vlmhw
{
// Picks the binary preset converter of a device type: 2 head, 3 mini, 4 and
// 7 Distortion, 5, 6, 8 and 9 Uniform; none for any other type.
class VlmBinaryPresetConverterFactory
{
public:
    std::unique_ptr<VlmBinaryPresetConverter> Create(DeviceType type) const;
};
} // namespace vlmhw
