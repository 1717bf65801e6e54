#pragma once

#include "DeviceType.h"
#include "PresetBinaryConverter.h"
#include "VlmBinaryPresetConverter.h"

#include <memory>

namespace vlmhw
{
// The compressed presets of the mini and pedal devices, over the sectioned
// codec of the device type: meta and template LZW-compressed, the data as
// binary sections, the whole under a size limit. Decoding answers null for
// anything the codec cannot decode or that is not a document; no exception
// leaves a converter.
class VlmBinaryPresetConverterLzw : public VlmBinaryPresetConverter
{
public:
    using VlmBinaryPresetConverter::GetDataJson;
    using VlmBinaryPresetConverter::GetMetaJson;
    using VlmBinaryPresetConverter::GetTemplateJson;

    // Throws std::logic_error("Create preset binary converter failed") when
    // no codec can be made for the type.
    VlmBinaryPresetConverterLzw(DeviceType type, unsigned long maxSize);

    Json::Value GetDataJson(const unsigned char* bytes, size_t offset, size_t length) const override;
    Json::Value GetMetaJson(const unsigned char* bytes, size_t offset, size_t length) const override;
    Json::Value GetTemplateJson(const unsigned char* bytes, size_t offset, size_t length) const override;

    DeviceType GetDeviceType() const { return type_; }
    unsigned long GetMaxBinarySize() const { return maxSize_; }

protected:
    const PresetBinaryConverter& Codec() const { return *codec_; }
    // The preset when its length is a multiple of 4 and within the limit,
    // else the empty vector.
    std::vector<unsigned char> WithinLimit(std::vector<unsigned char> preset) const;
    // The 12-byte header (u16 0, u16 1, u32 section bytes, u32 3) and the
    // meta, template and data sections; empty when the data part is.
    std::vector<unsigned char> UniformPreset(const std::string& meta, const std::string& templateText,
                                             const std::vector<unsigned char>& data) const;

private:
    using DecodePart = std::string (PresetBinaryConverter::*)(const unsigned char*, unsigned long, unsigned long) const;
    // The codec's text of one part as a document: null unless it parses to an object.
    Json::Value Decoded(DecodePart decode, const unsigned char* bytes, size_t offset, size_t length) const;

    DeviceType type_;
    unsigned long maxSize_;
    std::unique_ptr<PresetBinaryConverter> codec_;
};

// Pedal types 4 and 7: the meta record, template record and data body back
// to back, without a header; at most 4096 bytes.
class VlmBinaryPresetConverterDistortion : public VlmBinaryPresetConverterLzw
{
public:
    static constexpr unsigned long kMaxSize = 4096;
    explicit VlmBinaryPresetConverterDistortion(DeviceType type) : VlmBinaryPresetConverterLzw(type, kMaxSize) {}
    std::vector<unsigned char> CreateFromJsonString(const std::string& data, const std::string& meta,
                                                    const std::string& templateText) const override;
};

// Pedal types 5, 6, 8 and 9: the header and three signed sections; at most
// 4096 bytes.
class VlmBinaryPresetConverterUniform : public VlmBinaryPresetConverterLzw
{
public:
    static constexpr unsigned long kMaxSize = 4096;
    explicit VlmBinaryPresetConverterUniform(DeviceType type) : VlmBinaryPresetConverterLzw(type, kMaxSize) {}
    std::vector<unsigned char> CreateFromJsonString(const std::string& data, const std::string& meta,
                                                    const std::string& templateText) const override;
};

// The first operand's bytes followed by the second's.
std::vector<unsigned char> operator+(const std::vector<unsigned char>& first, const std::vector<unsigned char>& second);
} // namespace vlmhw
