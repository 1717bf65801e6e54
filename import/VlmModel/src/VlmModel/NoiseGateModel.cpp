/*
 * Binds a block model to the noise gate and moves its parameters and plain properties to and from
 * JSON. Stored state and the built-in defaults take the same path through deserializeJson, which
 * compares each parameter with the gate's current value before writing. The destructor deletes
 * nothing and only logs if the model claims to own its block.
 */
#include "VlmModel/NoiseGateModel.h"

#include "VlmModel/JsonValueRead.h"

#include "Log/VlmLog.h"

#include <cmath>
#include <memory>

NoiseGateModel::~NoiseGateModel()
{
    if (ownsCore())
        VLM_LOG(kVlmLogLog, "NoiseGateModel: _ownCore is true, this is not possible");
}

std::string NoiseGateModel::description() const
{
    return "NoiseGateModel";
}

bool NoiseGateModel::deserializeJson(const Json::Value& json)
{
    if (!isJsonObjectOrNull(json, "noisegate"))
        return false;
    const Json::Value* params = paramsArrayOf(json);
    if (!params)
    {
        // Without a parameter array the plain properties are still read, though the result is
        // false.
        readPlainPropertiesFromJson(json);
        return false;
    }
    bool allRead = true;
    for (const auto& element : *params)
    {
        int index = 0;
        float value = 0.0f;
        if (!element.isObject() || !readJsonInt(element["id"], "params id", index)
            || !readJsonFloat(element["value"], "params value", value))
        {
            // A bad entry is skipped and makes the result false; the entries after it still apply.
            allRead = false;
            continue;
        }
        // Re-reading the gate's own settings leaves the running gate alone.
        const float current = paramValueForIndex(index);
        // Both sides are floats: 0.06 was narrowed on reading, so it equals a gate reporting
        // 0.06f, which a double 0.06 would not. NaN equals nothing and is overwritten.
        if (current != value || std::isnan(current))
            setParamValueTo(value, index, nullptr);
    }
    // Called ahead of the && below, so a failed parameter cannot skip the properties.
    const bool propertiesRead = readPlainPropertiesFromJson(json);
    return allRead && propertiesRead;
}

void NoiseGateModel::setActive(bool active)
{
    set("isActive", __VlmValue__<bool>(active), nullptr);
}

Json::Value NoiseGateModel::getParam() const
{
    Json::Value params(Json::arrayValue);
    const int count = paramCount();
    for (int i = 0; i < count; ++i)
    {
        Json::Value entry(Json::objectValue);
        entry["id"] = i;
        entry["value"] = static_cast<double>(paramValueForIndex(i));
        params.append(entry);
    }
    return params;
}

void NoiseGateModel::setParam(int index, float value)
{
    // The inner call takes the value first; swapped arguments would still compile, as int and
    // float convert into each other.
    setParamValueTo(value, index, nullptr);
}

void NoiseGateModel::set_default()
{
    if (!core())
        return;
    const Json::Value defaults = CreateDefaultParameter();
    if (defaults.isNull())
        VLM_LOG(kVlmLogError, "json fail.");
    deserializeJson(defaults);
}

Json::Value NoiseGateModel::CreateDefaultParameter()
{
    static const char* const kDefaultGate = R"({
        "id": "mivo.noisegate",
        "isActive": true,
        "name": "Untitled",
        "params": [
            {"id": 0, "value": 0.06},
            {"id": 1, "value": 0.16},
            {"id": 2, "value": 1}
        ],
        "selected": "false"
    })";
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value document;
    std::string errors;
    const char* end = kDefaultGate + std::char_traits<char>::length(kDefaultGate);
    if (!reader->parse(kDefaultGate, end, &document, &errors))
        return Json::Value();
    return document;
}
