/*
 * Checks the kind of a stored value before converting it, because jsoncpp throws on an unsuitable
 * conversion.
 */
#include "Library/StoredJson.h"

#include <limits>

namespace vlm::library
{
std::optional<int> intOf(const Json::Value& value)
{
    if (!value.isNumeric())
        return std::nullopt;
    const double number = value.asDouble();
    // The negated range test also refuses NaN, which fails both comparisons.
    if (!(number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<float> floatOf(const Json::Value& value)
{
    if (!value.isNumeric())
        return std::nullopt;
    return static_cast<float>(value.asDouble());
}

const Json::Value& elementsOf(const Json::Value& value)
{
    // Static, because the caller gets a reference to it.
    static const Json::Value none(Json::arrayValue);
    return value.isArray() ? value : none;
}
} // namespace vlm::library
