/*
 * Keeps five text properties, empty by default; one key list drives both the defaults and the JSON
 * output, so a key added there reaches both.
 */
#include "VlmModel/ControlModel.h"

namespace
{
const std::vector<std::string> kControlKeys = {"type", "paramID", "indexID", "res", "position"};
}

VlmDictionary ControlModel::defaults()
{
    VlmDictionary values;
    for (const auto& key : kControlKeys)
        values[key] = __VlmValue__<std::string>("");
    return values;
}

std::string ControlModel::description() const
{
    return "ControlModel";
}

Json::Value ControlModel::serializeToJson() const
{
    return serializeJsonProperties(kControlKeys);
}
