#pragma once

#include "VlmBinaryPresetConverterLzw.h"

namespace vlmhw
{
// The mini devices' presets: the Uniform layout under 7168 bytes. Before
// encoding, the IR loader's file description goes into the misc item and the
// first tone-matching filter passes the filter check (the device takes it
// minimum phase); after decoding, the description goes back into the IR
// loader block and the misc item is removed.
class VlmBinaryPresetConverterMini : public VlmBinaryPresetConverterLzw
{
public:
    using VlmBinaryPresetConverterLzw::GetDataJson;

    static constexpr unsigned long kMaxSize = 7168;
    VlmBinaryPresetConverterMini() : VlmBinaryPresetConverterLzw(kDeviceTypeMini, kMaxSize) {}

    std::vector<unsigned char> CreateFromJsonString(const std::string& data, const std::string& meta,
                                                    const std::string& templateText) const override;
    Json::Value GetDataJson(const unsigned char* bytes, size_t offset, size_t length) const override;
};
} // namespace vlmhw
