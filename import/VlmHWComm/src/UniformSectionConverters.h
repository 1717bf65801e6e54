/*
 * Defines the signatures of the Uniform layout and the converters that carry them. Each converter
 * ties one signature to one body format, either through a shared base or with its own Encode and
 * Decode. Nodes hold other converters and so form a tree, which the owner builds with Add before
 * encoding or decoding. A signature identifies a section on reading, so changing one makes
 * sections already written look unknown.
 */
#pragma once

#include "PresetSectionConverter.h"
#include "SharedSectionConverters.h"

#include <vector>

namespace vlmhw::Uniform
{
// Signatures of the Uniform layout's sections.
constexpr uint32_t kMetaSignature = 0xF47A;
constexpr uint32_t kTemplateSignature = 0x1F47A;
constexpr uint32_t kDataSignature = 0x2F47A;
constexpr uint32_t kMiscSignature = 0x3F38A;
constexpr uint32_t kBlocksSignature = 0xF38A;
constexpr uint32_t kMetronomeSignature = 0x1F38A;
constexpr uint32_t kNoisegateSignature = 0x2F38A;
// Differs from kBlocksSignature in the last digit alone: 0xF38B against 0xF38A.
constexpr uint32_t kIrLoaderSignature = 0xF38B;

// u32 signature, u32 body length, body.
std::vector<unsigned char> FrameSection(uint32_t signature, const std::vector<unsigned char>& body);

// A section made of child sections: u32 count of the children present, each
// framed, the whole padded to a multiple of 4. A reader skips children it
// does not know. The node does not own its children.
class SignatureSectionConverterNode : public SignatureSectionConverter
{
public:
    using SignatureSectionConverter::SignatureSectionConverter;
    // The child must not be null and must outlive the node. Children are encoded in the order
    // added, and one added twice is written twice.
    void Add(const SignatureSectionConverter* child) { children_.push_back(child); }
    std::vector<unsigned char> Encode(const Json::Value& document) const override;
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override;

private:
    std::vector<const SignatureSectionConverter*> children_;
};

// Serves decoding and supplies the signature. Its inherited Encode returns nothing, so as a child
// of a node it would not be written.
class PresetMetaSectionConverter : public LzwRecordSectionConverter<SignatureSectionConverter>
{
public:
    PresetMetaSectionConverter() : LzwRecordSectionConverter(kMetaSignature) {}
};

class PresetTemplateSectionConverter : public LzwRecordSectionConverter<SignatureSectionConverter>
{
public:
    PresetTemplateSectionConverter() : LzwRecordSectionConverter(kTemplateSignature) {}
};

// Starts without children; until some are added it encodes to nothing and skips every section it
// reads.
class PresetDataSectionConverter : public SignatureSectionConverterNode
{
public:
    PresetDataSectionConverter() : SignatureSectionConverterNode(kDataSignature) {}
};

// Being a node itself, it nests a second count and further frames inside the body of the data
// section.
class PresetMiscSectionConverter : public SignatureSectionConverterNode
{
public:
    PresetMiscSectionConverter() : SignatureSectionConverterNode(kMiscSignature) {}
};

// The body format comes from BlockSectionConverter; just the signature is specific to this layout.
class PresetBlockSectionConverter : public BlockSectionConverter<SignatureSectionConverter>
{
public:
    PresetBlockSectionConverter() : BlockSectionConverter(kBlocksSignature) {}
};

// i32 bpm, u32 active.
class PresetMetronomeSectionConverter : public SignatureSectionConverter
{
public:
    PresetMetronomeSectionConverter() : SignatureSectionConverter(kMetronomeSignature) {}
    std::vector<unsigned char> Encode(const Json::Value& document) const override;
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override;
};

// The body opens with a u32 head word, and the noise gate parameters follow it.
class PresetNoisegateSectionConverter : public SignatureSectionConverter
{
public:
    PresetNoisegateSectionConverter() : SignatureSectionConverter(kNoisegateSignature) {}
    std::vector<unsigned char> Encode(const Json::Value& document) const override;
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override;
};

// A child of the misc node, so its signature is looked up there and not among the children of the
// data section.
class PresetMiscSectionIrLoderConverter : public SignatureSectionConverter
{
public:
    PresetMiscSectionIrLoderConverter() : SignatureSectionConverter(kIrLoaderSignature) {}
    std::vector<unsigned char> Encode(const Json::Value& document) const override;
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override;
};
} // namespace vlmhw::Uniform
