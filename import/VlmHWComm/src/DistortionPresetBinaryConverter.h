#pragma once

#include "DistortionSectionConverters.h"
#include "PresetBinaryConverter.h"

namespace vlmhw::Distortion
{
// Sections in a fixed order without signatures: the meta record, the
// template record and the data body, back to back from offset 0.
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
    // Decodes with `section` after skipping `recordsBefore` LZW records.
    std::string DecodeAfterRecords(const PresetSectionConverter& section, unsigned int recordsBefore,
                                   const unsigned char* bytes, unsigned long offset, unsigned long length) const;

    PresetMetaSectionConverter meta_;
    PresetTemplateSectionConverter template_;
    PresetDataSectionConverter data_;
    PresetBlockSectionConverter blocks_;
    PresetMetronomeSectionConverter metronome_;
    PresetNoisegateSectionConverter noisegate_;
};
} // namespace vlmhw::Distortion
