/*
 * Writes and reads the framed sections of the Uniform layout. A node asks its children for their
 * bodies, frames those that are not empty and puts their count in front; reading reverses this,
 * matching each signature to a child. The children all work on one shared JSON document, each
 * adding its part on decode. An empty body means "absent" on encode.
 */
#include "UniformSectionConverters.h"

#include "PresetByteWriters.h"
#include "PresetSectionBodies.h"

namespace vlmhw::Uniform
{
std::vector<unsigned char> FrameSection(uint32_t signature, const std::vector<unsigned char>& body)
{
    std::vector<unsigned char> section;
    // The length covers the body without the 8 bytes of the frame: an 8-byte body gives a 16-byte
    // section.
    section << signature << static_cast<uint32_t>(body.size());
    section.insert(section.end(), body.begin(), body.end());
    return section;
}

std::vector<unsigned char> SignatureSectionConverterNode::Encode(const Json::Value& document) const
{
    std::vector<unsigned char> sections;
    uint32_t present = 0;
    for (const SignatureSectionConverter* child : children_)
    {
        const std::vector<unsigned char> body = child->Encode(document);
        if (body.empty())
            continue;
        const std::vector<unsigned char> section = FrameSection(child->GetSignature(), body);
        sections.insert(sections.end(), section.begin(), section.end());
        ++present;
    }
    // Returning nothing lets a parent node leave this one out as well.
    if (present == 0)
        return {};
    std::vector<unsigned char> node;
    node << present;
    node.insert(node.end(), sections.begin(), sections.end());
    // One child with a 5-byte body gives 4 + 8 + 5 = 17 bytes, padded to 20. The padding counts
    // towards the length the enclosing frame records.
    padToFour(node);
    return node;
}

// Reads as many children as the count says, so trailing padding is left unread. On false the
// document may already hold the parts of earlier children.
bool SignatureSectionConverterNode::Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const
{
    uint32_t count = 0;
    if (!in.ReadU32(count))
        return false;
    for (uint32_t c = 0; c < count; ++c)
    {
        uint32_t signature = 0;
        uint32_t length = 0;
        if (!in.ReadU32(signature) || !in.ReadU32(length))
            return false;
        // The body is read through a cursor of its own length, so a child
        // cannot run into the next section.
        auto body = in.Take(length);
        if (!body)
            return false;
        for (const SignatureSectionConverter* child : children_)
        {
            if (child->GetSignature() != signature)
                continue;
            if (!child->Decode(*body, document))
                return false;
            // The first child with the signature takes the section. An unknown signature gets here
            // with its body already taken, so it is skipped.
            break;
        }
    }
    return true;
}

std::vector<unsigned char> PresetMetronomeSectionConverter::Encode(const Json::Value& document) const
{
    const auto metronome = ReadMetronome(document);
    // Without metronome data the section is left out of the node.
    if (!metronome)
        return {};
    std::vector<unsigned char> body;
    body << metronome->bpm << static_cast<uint32_t>(metronome->active ? 1 : 0);
    return body;
}

bool PresetMetronomeSectionConverter::Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const
{
    int32_t bpm = 0;
    uint32_t active = 0;
    if (!in.ReadI32(bpm) || !in.ReadU32(active))
        return false;
    WriteMetronome(document, bpm, active);
    return true;
}

std::vector<unsigned char> PresetNoisegateSectionConverter::Encode(const Json::Value& document) const
{
    return EncodeNoisegateRecord(document);
}

bool PresetNoisegateSectionConverter::Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const
{
    uint32_t head = 0;
    if (!in.ReadU32(head))
        return false;
    // Two parameters sit in the middle bytes of the head word: 0x00020100 passes 1 and 2. The
    // lowest and highest bytes are ignored.
    return DecodeNoisegateParameters(in, static_cast<uint8_t>(head >> 8), static_cast<uint8_t>(head >> 16), document);
}

std::vector<unsigned char> PresetMiscSectionIrLoderConverter::Encode(const Json::Value& document) const
{
    return EncodeIrLoaderBody(document);
}

bool PresetMiscSectionIrLoderConverter::Decode(PresetBinaryContentInStreamWrapper& in, Json::Value& document) const
{
    return DecodeIrLoaderBody(in, document);
}
} // namespace vlmhw::Uniform
