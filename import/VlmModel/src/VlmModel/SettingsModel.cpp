/*
 * Holds three text settings with their defaults, takes new values from a settings menu document,
 * and writes nothing back out.
 */
#include "VlmModel/SettingsModel.h"

VlmDictionary SettingsModel::defaults()
{
    return {
        {"Input Channel", __VlmValue__<std::string>("Left Channel")},
        {"Knob Gesture", __VlmValue__<std::string>("Auto Detect")},
        {"Latency", __VlmValue__<std::string>("Normal")},
    };
}

SettingsModel::~SettingsModel() = default;

std::string SettingsModel::description() const
{
    return "SettingsModel";
}

bool SettingsModel::deserializeJson(const Json::Value& json)
{
    // A document without the list is no error: the settings keep their values and the read
    // succeeds.
    if (!json.isObject() || !json["Settings"].isObject() || !json["Settings"]["items"].isArray())
        return true;
    for (const Json::Value& item : json["Settings"]["items"])
    {
        if (!item.isObject() || !item["name"].isString())
            continue;
        const std::string name = item["name"].asString();
        if (name != "Input Channel" && name != "Knob Gesture" && name != "Latency")
            continue;
        // Numbers and booleans become text, so 3 is stored as "3"; an array or object has no text
        // form and stores "".
        const Json::Value& value = item["value"];
        set(name, __VlmValue__<std::string>(value.isConvertibleTo(Json::stringValue) ? value.asString() : ""), nullptr);
    }
    return true;
}

Json::Value SettingsModel::serializeToJson() const
{
    return Json::Value(Json::nullValue);
}
