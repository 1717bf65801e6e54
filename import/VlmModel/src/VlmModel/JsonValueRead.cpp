/*
 * Reads JSON values into plain C++ types without letting the JSON library throw on a wrong kind.
 * Each reader tests the kind first; a mismatch goes through logWrongJsonKind, whose constant false
 * becomes the reader's result, and the out parameter is written only after the tests pass. Numbers
 * bound for float are also held to its range, and finiteForJson does the matching job for writing.
 */
#include "VlmModel/JsonValueRead.h"

#include "Log/VlmLog.h"

#include <cmath>
#include <cstdio>
#include <limits>

const char* jsonKindName(const Json::Value& value)
{
    switch (value.type())
    {
    case Json::nullValue: return "null";
    case Json::intValue:
    case Json::uintValue: return "an integer";
    case Json::realValue: return "a real number";
    case Json::stringValue: return "a string";
    case Json::booleanValue: return "a boolean";
    case Json::arrayValue: return "an array";
    case Json::objectValue: return "an object";
    }
    // Reached only if type() gives a value outside the listed kinds.
    return "an unknown kind";
}

bool logWrongJsonKind(const Json::Value& value, const std::string& what, const char* wanted)
{
    VLM_LOG(kVlmLogError, "JSON value of %s is %s, not %s", what.c_str(), jsonKindName(value), wanted);
    return false;
}

bool isJsonObjectOrNull(const Json::Value& value, const char* what)
{
    if (value.isObject() || value.isNull())
        return true;
    return logWrongJsonKind(value, what, "an object");
}

namespace
{
template <typename T>
bool readConvertible(const Json::Value& value, const std::string& what, Json::ValueType kind, const char* wanted,
                     T (Json::Value::*convert)() const, T& out)
{
    // The library's rule is wider than a type match: for an int, 2.9 passes and becomes 2, true
    // becomes 1 and null 0, while 3000000000 is refused as out of range.
    if (!value.isConvertibleTo(kind))
        return logWrongJsonKind(value, what, wanted);
    out = (value.*convert)();
    return true;
}
} // namespace

static float heldToFloatRange(double value)
{
    // Casting a double beyond the float range would be undefined, so 1e39 becomes the highest
    // float and -1e39 the lowest. NaN fails both comparisons and is cast as NaN.
    constexpr double highest = std::numeric_limits<float>::max();
    if (value > highest)
        return std::numeric_limits<float>::max();
    if (value < -highest)
        return std::numeric_limits<float>::lowest();
    return static_cast<float>(value);
}

bool readJsonFloat(const Json::Value& value, const std::string& what, float& out)
{
    double wide = 0.0;
    if (!readConvertible(value, what, Json::realValue, "a number", &Json::Value::asDouble, wide))
        return false;
    out = heldToFloatRange(wide);
    return true;
}

double finiteForJson(float value)
{
    if (std::isnan(value))
        return 0.0;
    if (std::isinf(value))
        return value > 0.0f ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
    return value;
}

bool readJsonInt(const Json::Value& value, const std::string& what, int& out)
{
    return readConvertible(value, what, Json::intValue, "a 32-bit integer", &Json::Value::asInt, out);
}

bool readJsonUInt(const Json::Value& value, const std::string& what, unsigned int& out)
{
    return readConvertible(value, what, Json::uintValue, "an unsigned 32-bit integer", &Json::Value::asUInt, out);
}

bool readJsonBool(const Json::Value& value, const std::string& what, bool& out)
{
    return readConvertible(value, what, Json::booleanValue, "a boolean", &Json::Value::asBool, out);
}

bool readJsonText(const Json::Value& value, const std::string& what, std::string& out)
{
    switch (value.type())
    {
    case Json::stringValue: out = value.asString(); return true;
    case Json::intValue: out = std::to_string(value.asLargestInt()); return true;
    case Json::uintValue: out = std::to_string(value.asLargestUInt()); return true;
    case Json::realValue:
    {
        // The largest double has 309 digits before the point; with sign, point, six decimals and
        // terminator "%f" needs 318 characters. 0.5 becomes "0.500000".
        char text[400];
        std::snprintf(text, sizeof text, "%f", value.asDouble());
        out = text;
        return true;
    }
    // Null and booleans end here too, unlike in the readers built on readConvertible.
    default: return logWrongJsonKind(value, what, "a string or a number");
    }
}

bool readJsonFloatArray(const Json::Value& value, const std::string& what, std::vector<float>& out)
{
    if (!value.isArray())
        return logWrongJsonKind(value, what, "an array of numbers");
    // Collected aside, so that a bad element late in the array leaves the caller's vector as it
    // was.
    std::vector<float> samples;
    samples.reserve(value.size());
    for (const auto& element : value)
    {
        if (!element.isNumeric())
            return logWrongJsonKind(element, what + " element", "a number");
        samples.push_back(heldToFloatRange(element.asDouble()));
    }
    out = std::move(samples);
    return true;
}
