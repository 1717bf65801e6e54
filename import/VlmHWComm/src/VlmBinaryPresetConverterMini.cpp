#include "VlmBinaryPresetConverterMini.h"

#include "PresetDocumentPreparation.h"
#include "PresetJsonKinds.h"
#include "ToneMatchingFilterCheck.h"

namespace vlmhw
{
namespace
{
// The "value" of the first tone-matching block's first parameter 0 (a
// missing "id" reads as 0); null when there is none.
Json::Value* firstToneMatchingFilter(Json::Value& document)
{
    const Json::Value& items = memberOf(memberOf(memberOf(document, "sigPath"), "blocks"), "items");
    if (!items.isArray())
        return nullptr;
    for (Json::Value& block : document["sigPath"]["blocks"]["items"])
    {
        const Json::Value& reading = block;
        if (!reading.isObject() || !reading["id"].isString() || reading["id"].asString() != "mivo.toneMatching")
            continue;
        if (!reading["params"].isArray())
            return nullptr;
        for (Json::Value& entry : block["params"])
        {
            const Json::Value& id = static_cast<const Json::Value&>(entry).get("id", Json::Value());
            if (entry.isObject() && (id.isNull() || isIntNumber(id)) && id.asInt() == 0)
                return &entry["value"];
        }
        return nullptr;
    }
    return nullptr;
}

// The device takes the filter minimum phase: the first 2048 values (missing
// ones as 0.0) pass the check, and a converted filter replaces them. A value
// that is neither a list nor null is left as given.
void prepareToneMatchingFilter(Json::Value& document)
{
    Json::Value* value = firstToneMatchingFilter(document);
    if (value == nullptr || !(value->isArray() || value->isNull()))
        return;
    ToneMatchingFilter filter{};
    for (Json::ArrayIndex i = 0; i < static_cast<Json::ArrayIndex>(kToneMatchingFilterTaps); ++i)
    {
        const Json::Value& element = (*value)[i]; // made null where the list is shorter
        filter[i] = element.isNumeric() ? toNearestFloat(element.asDouble()) : 0.0f;
    }
    if (!CheckToneMatchingFilter(filter))
        return;
    for (Json::ArrayIndex i = 0; i < static_cast<Json::ArrayIndex>(kToneMatchingFilterTaps); ++i)
        (*value)[i] = static_cast<double>(filter[i]);
}
} // namespace

std::vector<unsigned char> VlmBinaryPresetConverterMini::CreateFromJsonString(const std::string& data,
                                                                              const std::string& meta,
                                                                              const std::string& templateText) const
{
    try
    {
        Json::Value document;
        if (!parsePresetJson(data, document) || !document.isObject())
            return {};
        PreProcessMiscData(document);
        prepareToneMatchingFilter(document);
        return UniformPreset(meta, templateText, Codec().EncodeData(document.toStyledString()));
    }
    catch (const std::exception&) // the filter check's effect could not be made, or a member of the wrong kind
    {
        return {};
    }
}

Json::Value VlmBinaryPresetConverterMini::GetDataJson(const unsigned char* bytes, size_t offset, size_t length) const
{
    Json::Value document = VlmBinaryPresetConverterLzw::GetDataJson(bytes, offset, length);
    try
    {
        if (!document.isObject() || !document.isMember("sigPath") || !document["sigPath"].isObject()
            || !document["sigPath"].isMember(GetMiscSectionName()))
            return document;
        Json::Value& sigPath = document["sigPath"];
        const Json::Value& misc = sigPath[GetMiscSectionName()];
        const Json::Value& irLoader = misc.isObject() ? misc[GetMiscItemIrLoaderName()] : Json::Value::nullSingleton();
        Json::Value item;
        if (irLoader.isObject() && irLoader["value"].isString() && parsePresetJson(irLoader["value"].asString(), item))
            PostProcessMiscData(document, item);
        sigPath.removeMember(GetMiscSectionName());
        return document;
    }
    catch (const std::exception&)
    {
        return {};
    }
}
} // namespace vlmhw
