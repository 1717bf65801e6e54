#pragma once

#include "PresetBinaryConverter.h"
#include "UniformSectionConverters.h"

namespace vlmhw::Uniform
{
// Every section carries its signature and length, so a reader finds a
// section by its signature and skips those it does not know. Decoding takes
// a whole binary preset: 8 bytes not read, the u32 section count, the sections.
class ConcretePresetBinaryConverter : public PresetBinaryConverter
{
public:
    ConcretePresetBinaryConverter();
    ConcretePresetBinaryConverter(const ConcretePresetBinaryConverter&) = delete;
    ConcretePresetBinaryConverter& operator=(const ConcretePresetBinaryConverter&) = delete;

    std::string DecodeData(const unsigned char* bytes, unsigned long offset, unsigned long length) const override;
    std::string DecodeTemplate(const unsigned char* bytes, unsigned long offset, unsigned long length) const override;
    std::string DecodeMeta(const unsigned char* bytes, unsigned long offset, unsigned long length) const override;
    std::vector<unsigned char> EncodeData(const std::string& text) const override;
    std::vector<unsigned char> EncodeTemplate(const std::string& text) const override;
    std::vector<unsigned char> EncodeMeta(const std::string& text) const override;

private:
    std::string DecodeByPredicateSignature(const SignatureSectionConverter& wanted, const unsigned char* bytes,
                                           unsigned long offset, unsigned long length) const;

    PresetMetaSectionConverter meta_;
    PresetTemplateSectionConverter template_;
    PresetDataSectionConverter data_;
    PresetMiscSectionConverter misc_;
    PresetBlockSectionConverter blocks_;
    PresetMetronomeSectionConverter metronome_;
    PresetNoisegateSectionConverter noisegate_;
    PresetMiscSectionIrLoderConverter irLoader_;
};
} // namespace vlmhw::Uniform
