/*
 * Converts between preset JSON text and the binary sections of the Uniform layout. Decoding walks
 * the sections of a whole preset until one with the wanted signature decodes; encoding yields a
 * single framed section, without the head and section count a whole preset has. The data section
 * is a tree of child converters joined in the constructor, while meta and template are LZW
 * records. Failures, standard exceptions included, come back as an empty result.
 */
#include "UniformPresetBinaryConverter.h"

#include "PresetDocumentPreparation.h"
#include "PresetJsonKinds.h"
#include "PresetLzwRecord.h"

namespace vlmhw::Uniform
{
namespace
{
// The section count sits behind 8 bytes that the reader does not use.
constexpr size_t kSectionCountOffset = 8;
} // namespace

// Builds the tree by pointers to this object's own members. The order of the Add calls is the
// order in which sections are written: blocks, metronome, noisegate, then misc with the IR loader
// inside it.
ConcretePresetBinaryConverter::ConcretePresetBinaryConverter()
{
    data_.Add(&blocks_);
    data_.Add(&metronome_);
    data_.Add(&noisegate_);
    data_.Add(&misc_);
    misc_.Add(&irLoader_);
}

std::string ConcretePresetBinaryConverter::DecodeByPredicateSignature(const SignatureSectionConverter& wanted,
                                                                      const unsigned char* bytes, unsigned long offset,
                                                                      unsigned long length) const
{
    try
    {
        const std::vector<unsigned char> preset = CopyPresetRange(bytes, offset, length);
        PresetBinaryContentInStreamWrapper in(preset, kSectionCountOffset, preset.size());
        uint32_t count = 0;
        if (preset.size() < kSectionCountOffset || !in.ReadU32(count))
            return {};
        for (uint32_t s = 0; s < count; ++s)
        {
            uint32_t signature = 0;
            uint32_t bodyLength = 0;
            if (!in.ReadU32(signature) || !in.ReadU32(bodyLength))
                return {};
            auto body = in.Take(bodyLength);
            if (!body)
                return {};
            // The body has already been taken from the stream, so skipping it leaves the cursor at
            // the next signature.
            if (signature != wanted.GetSignature())
                continue;
            Json::Value document;
            // A matching section that fails to decode does not end the search; a later one with
            // the same signature is tried with a fresh document.
            if (wanted.Decode(*body, document))
                return document.toStyledString();
        }
    }
    catch (const std::exception&)
    {
    }
    return {};
}

std::string ConcretePresetBinaryConverter::DecodeData(const unsigned char* bytes, unsigned long offset,
                                                      unsigned long length) const
{
    return DecodeByPredicateSignature(data_, bytes, offset, length);
}

std::string ConcretePresetBinaryConverter::DecodeTemplate(const unsigned char* bytes, unsigned long offset,
                                                          unsigned long length) const
{
    return DecodeByPredicateSignature(template_, bytes, offset, length);
}

std::string ConcretePresetBinaryConverter::DecodeMeta(const unsigned char* bytes, unsigned long offset,
                                                      unsigned long length) const
{
    return DecodeByPredicateSignature(meta_, bytes, offset, length);
}

std::vector<unsigned char> ConcretePresetBinaryConverter::EncodeData(const std::string& text) const
{
    try
    {
        Json::Value document;
        if (!parsePresetJson(text, document))
            return {};
        // Real-time data is removed first, so it does not reach the encoded section.
        const std::vector<unsigned char> node = data_.Encode(RemoveRealTimeData(document));
        // An empty node means that no child found anything to write, so no bare frame is produced.
        if (node.empty())
            return {};
        return FrameSection(data_.GetSignature(), node);
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<unsigned char> ConcretePresetBinaryConverter::EncodeTemplate(const std::string& text) const
{
    try
    {
        // The text is compressed as it stands, without being parsed as JSON. The converter's own
        // Encode returns nothing, so template_ supplies just the signature.
        return FrameSection(template_.GetSignature(), EncodeLzw(text));
    }
    catch (const std::exception&)
    {
        return {};
    }
}

std::vector<unsigned char> ConcretePresetBinaryConverter::EncodeMeta(const std::string& text) const
{
    try
    {
        return FrameSection(meta_.GetSignature(), EncodeLzw(text));
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace vlmhw::Uniform
