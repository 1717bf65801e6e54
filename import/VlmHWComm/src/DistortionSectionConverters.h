#pragma once

#include "PresetSectionConverter.h"
#include "SharedSectionConverters.h"

#include <vector>

namespace vlmhw::Distortion
{
// Markers in front of the optional metronome and noise gate bodies.
constexpr uint32_t kMetronomeMarker = 0xFF00;
constexpr uint32_t kNoisegateMarker = 0xFF01;

// Children's bodies back to back behind their u32 byte length, padded to a
// multiple of 4. The node does not own its children.
class PresetSectionConverterNode : public PresetSectionConverter
{
public:
    void Add(const PresetSectionConverter* child) { children_.push_back(child); }
    std::vector<unsigned char> Encode(const Json::Value& document) const override;
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override;

private:
    std::vector<const PresetSectionConverter*> children_;
};

class PresetMetaSectionConverter : public LzwRecordSectionConverter<PresetSectionConverter>
{
};

class PresetTemplateSectionConverter : public LzwRecordSectionConverter<PresetSectionConverter>
{
};

class PresetDataSectionConverter : public PresetSectionConverterNode
{
};

class PresetBlockSectionConverter : public BlockSectionConverter<PresetSectionConverter>
{
};

// u32 marker, u32 8, u32 active, i32 bpm. The writer leaves it out when the
// document has no usable metronome, so the reader takes it only behind its marker.
class PresetMetronomeSectionConverter : public PresetSectionConverter
{
public:
    std::vector<unsigned char> Encode(const Json::Value& document) const override;
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override;
};

// u32 marker, u32 record length + 4, then the noise gate record; read only
// behind its marker, like the metronome.
class PresetNoisegateSectionConverter : public PresetSectionConverter
{
public:
    std::vector<unsigned char> Encode(const Json::Value& document) const override;
    bool Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const override;
};
} // namespace vlmhw::Distortion
