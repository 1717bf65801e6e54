/*
 * Writes and reads the bodies inside the data section of a preset. The node runs its children in
 * the order they were added, on one shared stream and one shared document. The metronome and noise
 * gate bodies are optional: a writer with nothing to store returns no bytes, and a reader that
 * does not find its marker succeeds without moving the stream, so the next child starts at the
 * same place.
 */
#include "DistortionSectionConverters.h"

#include "PresetByteWriters.h"
#include "PresetSectionBodies.h"

namespace vlmhw::Distortion
{
namespace
{
// True when the next u32 is `marker` and `length` bytes follow from it.
bool markedBodyAhead(const PresetBinaryContentInStreamWrapper& in, uint32_t marker, size_t length)
{
    uint32_t found = 0;
    // Peeking leaves the marker in the stream for the next child to test. The remaining bytes
    // still include the marker, so callers pass the body size with it counted.
    return in.PeekU32(found) && found == marker && in.Remaining() >= length;
}
} // namespace

std::vector<unsigned char> PresetSectionConverterNode::Encode(const Json::Value& document) const
{
    std::vector<unsigned char> bodies;
    for (const PresetSectionConverter* child : children_)
    {
        const std::vector<unsigned char> body = child->Encode(document);
        bodies.insert(bodies.end(), body.begin(), body.end());
    }
    std::vector<unsigned char> node;
    // The length leaves out itself and the padding: bodies of 10 bytes give a length of 10 and a
    // node of 16 bytes, 4 + 10 + 2.
    node << static_cast<uint32_t>(bodies.size());
    node.insert(node.end(), bodies.begin(), bodies.end());
    padToFour(node);
    return node;
}

bool PresetSectionConverterNode::Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const
{
    uint32_t length = 0; // not checked: the bodies end where they say
    if (!in.ReadU32(length))
        return false;
    for (const PresetSectionConverter* child : children_)
        if (!child->Decode(in, document))
            return false;
    return true;
}

std::vector<unsigned char> PresetMetronomeSectionConverter::Encode(const Json::Value& document) const
{
    const auto metronome = ReadMetronome(document);
    if (!metronome)
        return {};
    std::vector<unsigned char> body;
    // The 8 counts the two 4-byte values that follow it.
    body << kMetronomeMarker << uint32_t{8} << static_cast<uint32_t>(metronome->active ? 1 : 0) << metronome->bpm;
    return body;
}

bool PresetMetronomeSectionConverter::Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const
{
    // 16 bytes are the four fields of the body, so the reads below cannot run short. A shorter
    // rest counts as no metronome, not as an error.
    if (!markedBodyAhead(in, kMetronomeMarker, 16))
        return true;
    uint32_t marker = 0;
    uint32_t length = 0;
    uint32_t active = 0;
    int32_t bpm = 0;
    in.ReadU32(marker);
    in.ReadU32(length);
    in.ReadU32(active);
    in.ReadI32(bpm);
    WriteMetronome(document, bpm, active);
    return true;
}

std::vector<unsigned char> PresetNoisegateSectionConverter::Encode(const Json::Value& document) const
{
    const std::vector<unsigned char> record = EncodeNoisegateRecord(document);
    if (record.empty())
        return {};
    std::vector<unsigned char> body;
    // The length counts the parameter records and the 4-byte record head.
    body << kNoisegateMarker << static_cast<uint32_t>(record.size());
    body.insert(body.end(), record.begin(), record.end());
    return body;
}

bool PresetNoisegateSectionConverter::Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const
{
    // 12 bytes cover marker, length and record head; the parameters behind them are left to the
    // shared decoder.
    if (!markedBodyAhead(in, kNoisegateMarker, 12))
        return true;
    uint32_t marker = 0;
    uint32_t length = 0;
    uint32_t head = 0;
    in.ReadU32(marker);
    in.ReadU32(length);
    in.ReadU32(head);
    // Only the two middle bytes of the head are passed on: 0x00030104 gives 1 and 3.
    return DecodeNoisegateParameters(in, static_cast<uint8_t>(head >> 8), static_cast<uint8_t>(head >> 16), document);
}
} // namespace vlmhw::Distortion
