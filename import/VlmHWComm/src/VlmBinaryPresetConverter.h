#pragma once

#include <json/value.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vlmhw
{
// Turns the three texts of an amp document (data, meta, template) into one
// device's binary preset and back. An empty vector or a null value is the
// only failure signal. Implementations keep no mutable state.
class VlmBinaryPresetConverter
{
public:
    virtual ~VlmBinaryPresetConverter() = default;

    virtual std::vector<unsigned char> CreateFromJsonString(const std::string& data, const std::string& meta,
                                                            const std::string& templateText) const = 0;
    virtual Json::Value GetDataJson(const unsigned char* bytes, size_t offset, size_t size) const = 0;
    virtual Json::Value GetMetaJson(const unsigned char* bytes, size_t offset, size_t size) const = 0;
    virtual Json::Value GetTemplateJson(const unsigned char* bytes, size_t offset, size_t size) const = 0;

    // The whole preset, from offset 0.
    Json::Value GetDataJson(const std::vector<unsigned char>& preset) const;
    Json::Value GetMetaJson(const std::vector<unsigned char>& preset) const;
    Json::Value GetTemplateJson(const std::vector<unsigned char>& preset) const;
};
} // namespace vlmhw
