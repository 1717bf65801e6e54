#pragma once

#include "PresetBinaryContentInStreamWrapper.h"

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vlmhw
{
// The section bodies both layouts share, and the parts in which they differ
// only by framing. Encoders throw PresetJsonKindError for members of the
// wrong kind; decoders return false on a read past the range or a malformed
// array parameter.

// u32 block count, then the block records of "sigPath"/"blocks"/"items".
std::vector<unsigned char> EncodeBlocksBody(const Json::Value& document);
bool DecodeBlocksBody(PresetBinaryContentInStreamWrapper& in, Json::Value& document);

struct MetronomeSettings
{
    int32_t bpm = 0;
    bool active = false;
};
// "sigPath"/"metronome" when it has an int "bpm" and a boolean "isActive".
std::optional<MetronomeSettings> ReadMetronome(const Json::Value& document);
void WriteMetronome(Json::Value& document, int32_t bpm, uint32_t active);

// The noise gate's u8 0, u8 active, u8 count, u8 0 and parameter records;
// empty when "sigPath"/"noisegate" is not usable.
std::vector<unsigned char> EncodeNoisegateRecord(const Json::Value& document);
// Reads `count` parameter records and writes "sigPath"/"noisegate".
bool DecodeNoisegateParameters(PresetBinaryContentInStreamWrapper& in, uint8_t activeByte, uint8_t count,
                               Json::Value& document);

// u32 length and the text of "sigPath"/"misc"/"irloader"/"value"; empty when absent.
std::vector<unsigned char> EncodeIrLoaderBody(const Json::Value& document);
bool DecodeIrLoaderBody(PresetBinaryContentInStreamWrapper& in, Json::Value& document);
} // namespace vlmhw
