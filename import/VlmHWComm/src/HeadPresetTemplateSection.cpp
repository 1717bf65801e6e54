// The template section of a head preset: T (4 or 0) and four face numbers.
// The device keeps nothing else of the amp face, so the reader rebuilds the
// template with fixed images and the six knobs of the amp's preamp, tone
// stack and power amp.
#include "DeviceIdTables.h"
#include "HeadPresetJson.h"
#include "HeadPresetLayout.h"
#include "HeadPresetRecords.h"
#include "VlmBinaryPresetConverterHead.h"

#include <array>
#include <string>

namespace vlmhw
{
namespace
{
// Serves both as the length written and as the least stored length the reader accepts.
constexpr int32_t kTemplateLength = 4;

// A face name between its prefix and ".png" as the table's number; 0 for a
// member that is not a text, lacks ".png" or names no known face.
uint8_t faceNumber(const Json::Value& member, const std::string& prefix)
{
    if (!member.isString())
        return 0;
    std::string name = member.asString();
    if (name.find(prefix) != std::string::npos)
        name.erase(0, prefix.size());
    // The table holds bare names, so "abc.png" is looked up as "abc".
    const size_t png = name.find(".png");
    if (png == std::string::npos)
        return 0;
    name.erase(png, 4);
    const StringToIdTable& faces = GetAmpuiTypeStringToIdTable();
    const auto face = faces.find(name);
    // An unknown face gives 0, the same number whose name the reader falls back on.
    return face == faces.end() ? 0 : static_cast<uint8_t>(face->second);
}

// "elements"/"items"/first element/"res", looked up as it stands.
uint8_t knobStyleNumber(const Json::Value& templateDocument)
{
    // The document is const, so a missing member reads as null and is not inserted. Each level is
    // checked before the next lookup, because indexing a text or number by name is an error in the
    // JSON library.
    const Json::Value& elements = templateDocument["elements"];
    if (!elements.isObject())
        return 0;
    const Json::Value& items = elements["items"];
    if (!items.isArray() || items.empty() || !items[0].isObject())
        return 0;
    // Only the first element counts: the preset has room for one knob style, which the reader
    // later gives to all six knobs.
    const Json::Value& style = items[0]["res"];
    if (!style.isString())
        return 0;
    const StringToIdTable& styles = GetKonbStringToIdTable();
    const auto found = styles.find(style.asString());
    return found == styles.end() ? 0 : static_cast<uint8_t>(found->second);
}

// The table must have an entry 0. Without one, at() throws for an unknown number, and
// ReadHeadSection turns that into a null template.
std::string tableName(const IdToStringTable& table, int number)
{
    const auto found = table.find(number);
    return found != table.end() ? found->second : table.at(0);
}

// The block id and parameter ids that the rebuilt knobs of one amp point to. The parameter ids are
// texts, as the template's "paramID" member holds them.
struct AmpKnobs
{
    const char* id;
    const char* firstParam;
    const char* secondParam; // power amps only
};

// Covers the types isPreamp accepts, with FX_PREAMP as the default case. The two must change
// together: a type added only there gets the "mivo.preamp" knob, and one added only here is never
// looked up.
AmpKnobs preampKnob(int type)
{
    switch (type)
    {
    case FX_CRUNCHPREAMP: return {"mivo.crunchpreamp", "4", nullptr};
    case FX_GLASSYPREAMP: return {"mivo.glassypreamp", "4", nullptr};
    case FX_METALPREAMP: return {"mivo.metalpreamp", "2", nullptr};
    case FX_BLUESPREAMP: return {"mivo.bluespreamp", "0", nullptr};
    case FX_BASSPREAMP: return {"mivo.basspreamp", "8", nullptr};
    default: return {"mivo.preamp", "13", nullptr};
    }
}

// Gives the ids for the fifth and sixth knobs; FX_METALPOWERAMP, for example, yields "7" and then
// "3". It is tied to isPowerAmp in the same way as preampKnob is to isPreamp.
AmpKnobs powerAmpKnobs(int type)
{
    switch (type)
    {
    case FX_CRUNCHPOWERAMP: return {"mivo.crunchpoweramp", "10", "2"};
    case FX_GLASSYPOWERAMP: return {"mivo.glassypoweramp", "6", "2"};
    case FX_METALPOWERAMP: return {"mivo.metalpoweramp", "7", "3"};
    case FX_BLUESPOWERAMP: return {"mivo.bluespoweramp", "9", "4"};
    case FX_BASSPOWERAMP: return {"mivo.basspoweramp", "8", "2"};
    default: return {"mivo.poweramp", "13", "2"};
    }
}

bool isPreamp(int type)
{
    return type == FX_PREAMP || type == FX_CRUNCHPREAMP || type == FX_GLASSYPREAMP || type == FX_METALPREAMP
           || type == FX_BLUESPREAMP || type == FX_BASSPREAMP;
}

bool isPowerAmp(int type)
{
    return type == FX_POWERAMP || type == FX_CRUNCHPOWERAMP || type == FX_GLASSYPOWERAMP || type == FX_METALPOWERAMP
           || type == FX_BLUESPOWERAMP || type == FX_BASSPOWERAMP;
}

// The first preamp and the first power amp of the block records; none when
// the records would lead past the bytes.
struct AmpTypes
{
    // These defaults stay when the records hold no amp of that kind, so a preset without amps
    // still gets a full set of knobs.
    int preamp = FX_PREAMP;
    int powerAmp = FX_POWERAMP;
};

// Walks the block records at the start of the data body. Each record is decoded whole although
// only its type is used, because its size is known only from its header and list length.
std::optional<AmpTypes> findAmpTypes(const std::vector<unsigned char>& preset, const HeadPresetLayout& layout)
{
    const std::optional<HeadDataBody> body = LocateHeadDataBody(preset, layout);
    if (!body)
        return std::nullopt;
    PresetBinaryContentInStreamWrapper in(preset, body->begin, body->end);
    // The body opens with the number of block records; a body too short for it gives none, while a
    // count of 0 or less gives the default types.
    int32_t count = 0;
    if (!in.ReadI32(count))
        return std::nullopt;
    AmpTypes types;
    bool preampFound = false;
    bool powerAmpFound = false;
    // Stops once both amps are found, so later records are not decoded and cannot make the search
    // fail.
    for (int32_t b = 0; b < count && !(preampFound && powerAmpFound); ++b)
    {
        HeadBlockRecord record;
        const HeadRecordRead read = ReadHeadBlockRecord(in, HeadListIds::ByBlockType, record);
        if (read == HeadRecordRead::PastEnd)
            return std::nullopt;
        if (read == HeadRecordRead::ToneMatchingWithoutParameters)
            continue; // its header is all it has
        // The first match wins: with FX_BLUESPREAMP before FX_METALPREAMP, the knob belongs to the
        // blues preamp.
        if (!preampFound && isPreamp(record.type))
        {
            types.preamp = record.type;
            preampFound = true;
        }
        if (!powerAmpFound && isPowerAmp(record.type))
        {
            types.powerAmp = record.type;
            powerAmpFound = true;
        }
    }
    return types;
}

// The position is passed on as text, in the form the template stores it.
Json::Value knobElement(const char* blockId, const char* paramId, const char* position, const std::string& style)
{
    Json::Value element(Json::objectValue);
    element["indexID"] = blockId;
    element["paramID"] = paramId;
    element["position"] = position;
    element["res"] = style;
    element["type"] = "knob";
    return element;
}

// Builds the six knobs in a fixed order: one for the preamp, three for the tone stack and two for
// the power amp. Only the amp ids and parameters depend on the preset; the positions and the tone
// stack entries are constant.
Json::Value knobElements(const AmpTypes& types, const std::string& style)
{
    const AmpKnobs preamp = preampKnob(types.preamp);
    const AmpKnobs powerAmp = powerAmpKnobs(types.powerAmp);
    Json::Value items(Json::arrayValue);
    items.append(knobElement(preamp.id, preamp.firstParam, "52,170,173,173", style));
    items.append(knobElement("mivo.tonestack", "1", "202,170,173,173", style));
    items.append(knobElement("mivo.tonestack", "2", "353,170,173,173", style));
    items.append(knobElement("mivo.tonestack", "3", "503,170,173,173", style));
    items.append(knobElement(powerAmp.id, powerAmp.firstParam, "654,170,173,173", style));
    items.append(knobElement(powerAmp.id, powerAmp.secondParam, "803,170,173,173", style));
    Json::Value elements(Json::objectValue);
    elements["items"] = std::move(items);
    return elements;
}
} // namespace

bool VlmBinaryPresetConverterHead::LoadJsonTemplateString(const std::string& text, HeadPresetBuffer* buffer,
                                                          size_t& position) const
{
    if (buffer == nullptr)
        return false;
    // Writes through the caller's position, which moves by 8 bytes for a usable template and by 4
    // for none.
    HeadPresetWriter out(*buffer, position);
    Json::Value face;
    // The device can show an amp without its face: an unusable template is
    // stored as none rather than failing the preset.
    if (text.empty() || !parseHeadSectionText(text, face))
        return out.PutI32(0);
    // The order is the stored format: readTemplateSection takes case material, cover, panel and
    // knob style from the same places. A missing member counts as 0 and does not fail the section.
    const uint8_t numbers[4] = {faceNumber(face["case_material"], "case_material_"), faceNumber(face["cover"], "cover_"),
                                faceNumber(face["panel"], "panel_"), knobStyleNumber(face)};
    return out.PutI32(kTemplateLength) && out.PutBytes(numbers, 4);
}

namespace
{
Json::Value readTemplateSection(const std::vector<unsigned char>& preset)
{
    const std::optional<HeadPresetLayout> layout = LocateHeadSections(preset);
    // A stored length of 0 means no template, and the result is null, as it is for a negative
    // length.
    if (!layout || !layout->storedTemplateLength || *layout->storedTemplateLength < kTemplateLength)
        return {};
    std::vector<unsigned char> numbers;
    // Just the first four bytes are used. A longer section is still stepped over correctly, since
    // findAmpTypes finds the data body from the rounded length.
    PresetBinaryContentInStreamWrapper in(preset, layout->TemplateOffset(), preset.size());
    if (layout->TemplateOffset() > preset.size() || !in.ReadBytes(4, numbers))
        return {};
    // The template also depends on the data section: if that cannot be located, or its records run
    // out before both amps are found, the whole template is null even though the four face numbers
    // were read.
    const std::optional<AmpTypes> types = findAmpTypes(preset, *layout);
    if (!types)
        return {};

    const IdToStringTable& faces = GetAmpuiTypeIdToStringTable();
    // A number the table lacks takes the name of entry 0, so an unknown face does not fail the
    // template.
    const std::string caseMaterial = tableName(faces, numbers[0]);
    const std::string cover = tableName(faces, numbers[1]);
    const std::string panel = tableName(faces, numbers[2]);
    const std::string style = tableName(GetKonbIdToStringTable(), numbers[3]);

    Json::Value face(Json::objectValue);
    // The brand is not stored; it repeats the cover's bare name.
    face["brand"] = cover;
    // Puts back the prefix and ending that faceNumber strips, so that the result can be loaded
    // again: a cover "abc" becomes "cover_abc.png".
    face["case_material"] = "case_material_" + caseMaterial + ".png";
    face["corner"] = "corner_5153.png";
    face["cover"] = "cover_" + cover + ".png";
    face["elements"] = knobElements(*types, style);
    face["handler"] = "handler_5153.png";
    face["panel"] = "panel_" + panel + ".png";
    face["templateId"] = "";
    return face;
}
} // namespace

// The offset is that of the whole preset, not of its template section, and the end has to take in
// the data section, where the amp types are looked up.
Json::Value VlmBinaryPresetConverterHead::GetTemplateJson(const unsigned char* bytes, size_t offset, size_t end) const
{
    return ReadHeadSection(bytes, offset, end, &readTemplateSection);
}
} // namespace vlmhw
