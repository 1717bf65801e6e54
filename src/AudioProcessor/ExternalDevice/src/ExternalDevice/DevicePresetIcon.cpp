/*
 * Finds the cabinet choice in a preset's signal path and draws the amp icon with it, returned as
 * base64 text that a page can show directly. Each step into the JSON goes through one helper that
 * yields null for a wrong shape, so bad input ends in a default choice.
 */
#include "ExternalDevice/DevicePresetIcon.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
// A member of an object; null for anything else, so a damaged document never throws.
const Json::Value& member(const Json::Value& value, const char* name)
{
    // Static, because the caller receives a reference that must outlive this call.
    static const Json::Value none;
    return value.isObject() ? value[name] : none;
}
} // namespace

MivoAmp2HelperType::Cab2TypeValue GetCabType(const Json::Value& data)
{
    const Json::Value& items = member(member(member(data, "sigPath"), "blocks"), "items");
    if (!items.isArray())
        return {};
    for (const Json::Value& block : items)
    {
        const Json::Value& id = member(block, "id");
        if (!id.isString())
            continue;
        const std::string name = id.asString();
        if (name == "mivo.IRLoader")
            return {1, -1};
        const bool cab = name == "mivo.cab2" || name == "mivo.cab";
        if (!cab && name != "mivo.cab2celestion")
            continue;
        // Type 2 or 3 by block id; row 0 stands unless a parameter with id 0 holds a number.
        MivoAmp2HelperType::Cab2TypeValue choice{cab ? 2 : 3, 0};
        const Json::Value& params = member(block, "params");
        if (params.isArray())
            for (const Json::Value& param : params)
                if (member(param, "id").isNumeric() && member(param, "id").asDouble() == 0.0
                    && member(param, "value").isNumeric())
                {
                    // Truncated towards zero; a value past int's range cannot name a row.
                    const double row = std::trunc(static_cast<double>(member(param, "value").asFloat() * 1000.0f));
                    // A value of 0.0625 becomes 62.5 and so row 62; a NaN or a huge value gives
                    // row 0.
                    choice.value = std::isfinite(row) && std::fabs(row) < 1.0e9 ? static_cast<int>(row) : 0;
                    break;
                }
        return choice;
    }
    return {};
}

std::string MakeDevicePresetIcon(const Json::Value& data, const Json::Value& meta, const Json::Value& templ)
{
    // A missing or non-text name is drawn as an empty one.
    const Json::Value& name = member(meta, "displayName");
    const std::string displayName = name.isString() ? name.asString() : std::string();
    juce::MemoryOutputStream stream(2048);
    MivoAmp2HelperInstance().createAmpIconStreamFromTemplateJson(templ, displayName, GetCabType(data), stream);
    return "data:image/png;base64," + juce::Base64::toBase64(stream.getData(), stream.getDataSize()).toStdString();
}
