#pragma once

#include <json/json.h>

#include <string>

namespace MivoAmp2
{
// Lookups the rules share. Reads go through the JSON library, whose type
// errors (an "id" that is not a number, items that are not a list) pass on.
class BlockMigratorHelper
{
public:
    // document["sigPath"]["blocks"]["items"]; throws std::logic_error
    // "unexpect sigpath block items type" when that is not an array.
    const Json::Value& GetSigPathBlockItem(const Json::Value& document) const;
    Json::Value& GetSigPathBlockItem(Json::Value& document) const;

    // The first block entry whose "id" (as text) is blockId; null when none.
    const Json::Value* GetBlock(const Json::Value& document, const std::string& blockId) const;
    Json::Value* GetBlock(Json::Value& document, const std::string& blockId) const;

    // A copy of the "value" of the first element with that integer "id" and a
    // "value"; null when none.
    Json::Value GetParamValueById(const Json::Value& params, int id) const;

    // Replaces the value of the element GetParamValueById finds, or appends
    // {"id": id, "value": value}. A float is stored as a JSON double.
    template <typename T>
    void SetParamValueById(Json::Value& params, int id, const T& value) const;

private:
    // Index of the element GetParamValueById reads; -1 when none.
    int IndexOfParam(const Json::Value& params, int id) const;
};

extern template void BlockMigratorHelper::SetParamValueById<float>(Json::Value&, int, const float&) const;
extern template void BlockMigratorHelper::SetParamValueById<Json::Value>(Json::Value&, int, const Json::Value&) const;

// One element of a block's "params": {"id": id, "value": value}.
inline Json::Value paramElement(int id, const Json::Value& value)
{
    Json::Value element(Json::objectValue);
    element["id"] = id;
    element["value"] = value;
    return element;
}

// A float as the JSON double documents store it (widened, not rounded).
inline Json::Value jsonDoubleOf(float value)
{
    return Json::Value(static_cast<double>(value));
}
} // namespace MivoAmp2
