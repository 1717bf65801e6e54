/*
 * Reads preset JSON by testing a value's kind before touching it, so that a misshapen document
 * ends in one known exception type. The readers take null as false, 0 or an empty text, which lets
 * memberOf and a reader be chained over missing members. Numbers are range-checked before they are
 * narrowed. parsePresetJson stands apart, as it answers with false instead of throwing.
 */
#include "PresetJsonKinds.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

namespace vlmhw
{
const Json::Value& memberOf(const Json::Value& value, const char* name)
{
    if (value.isObject())
        return value[name];
    if (value.isNull())
        return Json::Value::nullSingleton();
    throw PresetJsonKindError(std::string("not an object around ") + name);
}

bool hasMember(const Json::Value& value, const char* name)
{
    if (value.isObject())
        return value.isMember(name);
    if (value.isNull())
        return false;
    throw PresetJsonKindError(std::string("not an object around ") + name);
}

bool readBool(const Json::Value& value)
{
    if (value.isNull() || value.isBool() || value.isNumeric())
        return value.asBool();
    throw PresetJsonKindError("not a boolean");
}

unsigned int readUInt(const Json::Value& value)
{
    if (value.isNull() || value.isBool() || value.isUInt())
        return value.asUInt();
    // Reals in range lose their fraction, so 3.7 reads as 3; a negative integer also counts as a
    // double here and fails on the lower bound.
    if (value.isDouble() && value.asDouble() >= 0.0 && value.asDouble() <= static_cast<double>(UINT_MAX))
        return static_cast<unsigned int>(value.asDouble());
    throw PresetJsonKindError("not an unsigned integer");
}

int readInt(const Json::Value& value)
{
    if (value.isNull() || value.isBool() || isIntNumber(value))
        return value.asInt();
    throw PresetJsonKindError("not an integer");
}

std::string readText(const Json::Value& value)
{
    if (value.isArray() || value.isObject())
        throw PresetJsonKindError("not a text");
    return value.asString();
}

float toNearestFloat(double value)
{
    // Casting a double beyond the float range is undefined, hence the clamp first: 1e39 gives
    // FLT_MAX. NaN fails both comparisons and stays NaN.
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

double finiteOrZero(float value)
{
    return std::isfinite(value) ? static_cast<double>(value) : 0.0;
}

bool isIntNumber(const Json::Value& value)
{
    return value.isNumeric() && value.asDouble() >= static_cast<double>(INT_MIN)
           && value.asDouble() <= static_cast<double>(INT_MAX);
}

bool parsePresetJson(const std::string& text, Json::Value& document)
{
    // Cleared first, so that every failing return leaves null and not the previous document.
    document = Json::Value();
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // The reader throws rather than returning false when nesting passes its limit.
    try
    {
        Json::Value parsed;
        std::string errors;
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors))
            return false;
        document = std::move(parsed);
        return true;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace vlmhw
