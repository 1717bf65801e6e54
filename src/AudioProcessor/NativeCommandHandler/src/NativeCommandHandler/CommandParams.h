#pragma once

#include <json/json.h>

#include <optional>
#include <string>

// Reading the page's parameters: a missing key or a value of another kind
// reads as the empty text, 0 or false, so no command throws on a page slip.
namespace vlm::commands
{
inline const Json::Value& member(const Json::Value& params, const char* key)
{
    return params.isObject() ? params[key] : Json::Value::nullSingleton();
}

inline std::string textParam(const Json::Value& params, const char* key)
{
    const Json::Value& value = member(params, key);
    return value.isString() ? value.asString() : std::string();
}

inline int intParam(const Json::Value& params, const char* key)
{
    const Json::Value& value = member(params, key);
    return value.isInt() ? value.asInt() : 0;
}

// A parameter, position, slot or channel index: a whole number, also when
// written as 2.0. A missing key or null is no index (not index 0), nor is a
// fraction (1.9 is no index 1), a text, a boolean or a number past an int.
// Every command that takes an index reads it here and refuses what is none.
inline std::optional<int> indexParam(const Json::Value& params, const char* key)
{
    const Json::Value& value = member(params, key);
    if (!value.isInt())
        return std::nullopt;
    return value.asInt();
}

// An index from `lowest` to `highest` (both included), read as indexParam
// reads it: one outside the range is none either. When it is none, `why`
// (when given) says so in words the page can show.
inline std::optional<int> indexParam(const Json::Value& params, const char* key, int lowest, int highest,
                                     std::string* why = nullptr)
{
    const std::optional<int> index = indexParam(params, key);
    if (index && *index >= lowest && *index <= highest)
        return index;
    if (why != nullptr)
    {
        const std::string name = std::string("\"") + key + "\"";
        if (!index)
            *why = name + " is no whole number";
        else if (highest < lowest)
            *why = name + " " + std::to_string(*index) + " is out of range: there is none to choose";
        else
            *why = name + " " + std::to_string(*index) + " is out of range (" + std::to_string(lowest) + " to "
                 + std::to_string(highest) + ")";
    }
    return std::nullopt;
}

// An index a command may go without: a missing key or null reads as
// `absent`; anything else as indexParam reads it.
inline std::optional<int> optionalIndexParam(const Json::Value& params, const char* key, int absent)
{
    return member(params, key).isNull() ? std::optional<int>(absent) : indexParam(params, key);
}

// The same, an index given held to `lowest`..`highest` as above.
inline std::optional<int> optionalIndexParam(const Json::Value& params, const char* key, int absent, int lowest,
                                             int highest, std::string* why = nullptr)
{
    return member(params, key).isNull() ? std::optional<int>(absent) : indexParam(params, key, lowest, highest, why);
}

inline double numberParam(const Json::Value& params, const char* key)
{
    const Json::Value& value = member(params, key);
    return value.isNumeric() ? value.asDouble() : 0.0;
}

inline bool boolParam(const Json::Value& params, const char* key)
{
    const Json::Value& value = member(params, key);
    return value.isBool() && value.asBool();
}

// Json::Value::asString for the kinds it converts (numbers in their JSON
// form, booleans as "true"/"false"); the empty text for the others.
inline std::string asText(const Json::Value& value)
{
    if (value.isString() || value.isNumeric() || value.isBool())
        return value.asString();
    return {};
}
} // namespace vlm::commands
