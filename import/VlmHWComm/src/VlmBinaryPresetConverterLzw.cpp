/*
 * Builds and reads compressed presets through a codec that the constructor picks by device type.
 * Encoding turns each text into a byte part, joins the parts as meta, template, data and passes
 * the result through WithinLimit; the uniform layout also gets a header in front. The three
 * getters share one decoding helper and differ only in the codec method they hand it. Encoding and
 * decoding catch standard exceptions and report failure as an empty vector or a null value,
 * whereas the constructor throws.
 */
#include "VlmBinaryPresetConverterLzw.h"

#include "PresetByteWriters.h"
#include "PresetJsonKinds.h"

#include <stdexcept>

namespace vlmhw
{
namespace
{
constexpr uint32_t kSectionCount = 3;

} // namespace

std::vector<unsigned char> operator+(const std::vector<unsigned char>& first, const std::vector<unsigned char>& second)
{
    std::vector<unsigned char> joined;
    joined.reserve(first.size() + second.size());
    joined.insert(joined.end(), first.begin(), first.end());
    joined.insert(joined.end(), second.begin(), second.end());
    return joined;
}

VlmBinaryPresetConverterLzw::VlmBinaryPresetConverterLzw(DeviceType type, unsigned long maxSize)
    : type_(type), maxSize_(maxSize), codec_(PresetBinaryConverterFactory().Create(type))
{
    // Checked once here, so that Codec() and Decoded can dereference codec_ without a test of
    // their own.
    if (!codec_)
        throw std::logic_error("Create preset binary converter failed");
}

Json::Value VlmBinaryPresetConverterLzw::GetDataJson(const unsigned char* bytes, size_t offset, size_t length) const
{
    return Decoded(&PresetBinaryConverter::DecodeData, bytes, offset, length);
}

Json::Value VlmBinaryPresetConverterLzw::GetMetaJson(const unsigned char* bytes, size_t offset, size_t length) const
{
    return Decoded(&PresetBinaryConverter::DecodeMeta, bytes, offset, length);
}

Json::Value VlmBinaryPresetConverterLzw::GetTemplateJson(const unsigned char* bytes, size_t offset,
                                                         size_t length) const
{
    return Decoded(&PresetBinaryConverter::DecodeTemplate, bytes, offset, length);
}

Json::Value VlmBinaryPresetConverterLzw::Decoded(DecodePart decode, const unsigned char* bytes, size_t offset,
                                                 size_t length) const
{
    try
    {
        Json::Value document;
        // The codec is dereferenced first because unique_ptr has no ->* operator to take the
        // method pointer.
        if (!parsePresetJson(((*codec_).*decode)(bytes, offset, length), document) || !document.isObject())
            return {};
        return document;
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<unsigned char> VlmBinaryPresetConverterLzw::WithinLimit(std::vector<unsigned char> preset) const
{
    // A preset that breaks either rule is dropped, not padded or cut. With a limit of 4096, 4096
    // bytes pass, 4095 fail the multiple of 4 and 4100 fail the size.
    if (preset.size() % 4 != 0 || preset.size() > maxSize_)
        return {};
    return preset;
}

// Takes the data already encoded, so a converter can alter the document before encoding it.
// Exceptions from the codec pass through here, and the caller has to catch them.
std::vector<unsigned char> VlmBinaryPresetConverterLzw::UniformPreset(const std::string& meta,
                                                                      const std::string& templateText,
                                                                      const std::vector<unsigned char>& data) const
{
    const std::vector<unsigned char> metaPart = codec_->EncodeMeta(meta);
    const std::vector<unsigned char> templatePart = codec_->EncodeTemplate(templateText);
    if (data.empty() || metaPart.empty() || templatePart.empty())
        return {};
    const std::vector<unsigned char> sections = metaPart + templatePart + data;
    std::vector<unsigned char> header{0, 0, 1, 0};
    // The size leaves out the header itself: 100 bytes of sections are recorded as 100 and make a
    // preset of 112 bytes.
    header << static_cast<uint32_t>(sections.size()) << kSectionCount;
    return WithinLimit(header + sections);
}

std::vector<unsigned char> VlmBinaryPresetConverterDistortion::CreateFromJsonString(
    const std::string& data, const std::string& meta, const std::string& templateText) const
{
    try
    {
        const std::vector<unsigned char> metaPart = Codec().EncodeMeta(meta);
        const std::vector<unsigned char> templatePart = Codec().EncodeTemplate(templateText);
        const std::vector<unsigned char> dataPart = Codec().EncodeData(data);
        if (dataPart.empty() || metaPart.empty() || templatePart.empty())
            return {};
        // With no header here, the three parts alone must add up to a multiple of 4.
        return WithinLimit(metaPart + templatePart + dataPart);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<unsigned char> VlmBinaryPresetConverterUniform::CreateFromJsonString(
    const std::string& data, const std::string& meta, const std::string& templateText) const
{
    try
    {
        return UniformPreset(meta, templateText, Codec().EncodeData(data));
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace vlmhw
