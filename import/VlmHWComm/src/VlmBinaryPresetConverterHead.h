#pragma once

#include "VlmBinaryPresetConverter.h"

#include <array>
#include <cstddef>
#include <string>

namespace vlmhw
{
// The head and rack devices keep a preset in at most this many bytes.
constexpr size_t kHeadPresetBufferSize = 5120;
using HeadPresetBuffer = std::array<unsigned char, kHeadPresetBufferSize>;

// The head and rack presets: three length-prefixed sections in a fixed
// order, meta (version and name), template (four face numbers) and data
// (block records and tagged trailers). The device keeps only the face
// numbers, so reading rebuilds the whole template around them.
//
// Writers never write past the buffer: what would pass it fails the
// encoding. Readers read device bytes through a bounded cursor and answer
// null for a preset that would lead them past its end. Nothing throws out.
class VlmBinaryPresetConverterHead : public VlmBinaryPresetConverter
{
public:
    using VlmBinaryPresetConverter::GetDataJson;
    using VlmBinaryPresetConverter::GetMetaJson;
    using VlmBinaryPresetConverter::GetTemplateJson;

    std::vector<unsigned char> CreateFromJsonString(const std::string& data, const std::string& meta,
                                                    const std::string& templateText) const override;
    // `end` is the end offset of the bytes to decode, as the head presets
    // have always been read; callers pass 0 and the whole size.
    Json::Value GetDataJson(const unsigned char* bytes, size_t offset, size_t end) const override;
    Json::Value GetMetaJson(const unsigned char* bytes, size_t offset, size_t end) const override;
    Json::Value GetTemplateJson(const unsigned char* bytes, size_t offset, size_t end) const override;

    // Section writers: each writes at `position`, advances it and answers
    // whether it succeeded; a null buffer fails.
    bool LoadJsonMetaString(const std::string& text, HeadPresetBuffer* buffer, size_t& position) const;
    bool LoadJsonTemplateString(const std::string& text, HeadPresetBuffer* buffer, size_t& position) const;
    bool LoadJsonDataString(const std::string& text, HeadPresetBuffer* buffer, size_t& position) const;
};
} // namespace vlmhw
