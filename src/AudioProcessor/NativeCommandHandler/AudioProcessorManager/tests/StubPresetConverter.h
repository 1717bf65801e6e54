#pragma once

#include "VlmBinaryPresetConverter.h"

#include <string>
#include <vector>

// A converter that answers the data text's bytes, or nothing when told to
// fail, and remembers the last texts it was given.
class StubPresetConverter : public vlmhw::VlmBinaryPresetConverter
{
public:
    bool fail = false;
    mutable std::string lastData;
    mutable std::string lastMeta;
    mutable std::string lastTemplate;

    std::vector<unsigned char> CreateFromJsonString(const std::string& data, const std::string& meta,
                                                    const std::string& templateText) const override
    {
        lastData = data;
        lastMeta = meta;
        lastTemplate = templateText;
        if (fail)
            return {};
        return {data.begin(), data.end()};
    }
    Json::Value GetDataJson(const unsigned char*, size_t, size_t) const override { return {}; }
    Json::Value GetMetaJson(const unsigned char*, size_t, size_t) const override { return {}; }
    Json::Value GetTemplateJson(const unsigned char*, size_t, size_t) const override { return {}; }
};
