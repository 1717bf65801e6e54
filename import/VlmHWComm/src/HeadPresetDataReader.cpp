// The data section reader of a head preset: N block records, then tagged
// sections up to the end of the D bytes. Device bytes are untrusted: every
// count and length is checked against them, and a preset that would lead the
// reader past its end reads as null.
#include "HeadPresetDataTags.h"
#include "HeadPresetLayout.h"
#include "HeadPresetRecords.h"
#include "PresetBinaryConverter.h"
#include "PresetDocumentPreparation.h"
#include "PresetJsonKinds.h"
#include "PresetSectionBodies.h"
#include "VlmBinaryPresetConverterHead.h"

#include <optional>

namespace vlmhw
{
namespace
{
enum class SectionRead
{
    Read,
    Unreadable,
};

bool readMetronome(PresetBinaryContentInStreamWrapper& in, Json::Value& document)
{
    int32_t bpm = 0;
    int32_t active = 0;
    if (!in.ReadI32(bpm) || !in.ReadI32(active))
        return false;
    WriteMetronome(document, bpm, static_cast<uint32_t>(active));
    return true;
}

// ParseBinaryFxDataToJson: one record of a noise gate or reverb section; a
// type not in the table gives no block.
bool ParseBinaryFxDataToJson(PresetBinaryContentInStreamWrapper& in, const char* member, Json::Value& document)
{
    HeadBlockRecord record;
    if (ReadHeadBlockRecord(in, HeadListIds::None, record) != HeadRecordRead::Read)
        return false;
    Json::Value block = HeadBlockObject(record);
    if (!block["id"].asString().empty())
        document["sigPath"][member] = std::move(block);
    return true;
}

// The IR loader's file description, put back into the first IR loader block.
void restoreMisc(const std::vector<unsigned char>& payload, Json::Value& document)
{
    Json::Value misc;
    if (!parsePresetJson(DecodeMisc(payload.data(), 0, payload.size()), misc))
        return;
    const Json::Value& value =
        memberOf(memberOf(memberOf(misc, "sigPath"), GetMiscSectionName()), GetMiscItemIrLoaderName());
    const Json::Value& text = memberOf(value, "value");
    Json::Value item;
    if (!text.isNull() && parsePresetJson(readText(text), item))
        PostProcessMiscData(document, item);
}

bool readSection(int32_t tag, PresetBinaryContentInStreamWrapper& section, Json::Value& document)
{
    switch (tag)
    {
    case kHeadMetronomeTag: return readMetronome(section, document);
    case kHeadNoisegateTag: return ParseBinaryFxDataToJson(section, "noisegate", document);
    case kHeadReverbTag: return ParseBinaryFxDataToJson(section, "reverb", document);
    case kHeadMiscTag:
    {
        std::vector<unsigned char> payload;
        section.ReadBytes(section.Remaining(), payload);
        restoreMisc(payload, document);
        return true;
    }
    default: return true; // a section this program does not know
    }
}

Json::Value readDataSection(const std::vector<unsigned char>& preset)
{
    const std::optional<HeadPresetLayout> layout = LocateHeadSections(preset);
    const std::optional<HeadDataBody> body = layout ? LocateHeadDataBody(preset, *layout) : std::nullopt;
    if (!body)
        return {};
    PresetBinaryContentInStreamWrapper in(preset, body->begin, body->end);
    int32_t count = 0;
    if (!in.ReadI32(count))
        return {};
    Json::Value items(Json::arrayValue);
    for (int32_t b = 0; b < count; ++b)
    {
        HeadBlockRecord record;
        if (ReadHeadBlockRecord(in, HeadListIds::ByBlockType, record) != HeadRecordRead::Read)
            return {};
        items.append(HeadBlockObject(record));
    }
    Json::Value document(Json::objectValue);
    document["sigPath"]["blocks"]["items"] = std::move(items);

    while (in.Remaining() > 0)
    {
        int32_t tag = 0;
        int32_t length = 0;
        if (!in.ReadI32(tag) || !in.ReadI32(length) || length < 0)
            return {};
        // Each section ends where its length says, whatever its reader took.
        std::optional<PresetBinaryContentInStreamWrapper> section = in.Take(static_cast<size_t>(length));
        if (!section || !readSection(tag, *section, document))
            return {};
    }
    return document;
}
} // namespace

Json::Value VlmBinaryPresetConverterHead::GetDataJson(const unsigned char* bytes, size_t offset, size_t end) const
{
    return ReadHeadSection(bytes, offset, end, &readDataSection);
}
} // namespace vlmhw
