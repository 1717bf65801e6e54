/*
 * Finds blocks and parameters inside an amp document for the migration rules. Block lookups first
 * go through the check that the items are an array, then scan by id and return pointers into the
 * document itself. Parameter reads and writes share one index search, so both settle on the same
 * element.
 */
#include "VlmModel/Amp2BlockMigrator/BlockMigratorHelper.h"

#include <stdexcept>

namespace MivoAmp2
{
namespace
{
const char* const kItemsTypeError = "unexpect sigpath block items type";

// Items is Json::Value or const Json::Value; the "id" is read without
// creating it.
template <typename Items>
Items* blockOf(Items& items, const std::string& blockId)
{
    for (Json::Value::ArrayIndex i = 0; i < items.size(); ++i)
        if (static_cast<const Json::Value&>(items[i])["id"].asString() == blockId)
            return &items[i];
    return nullptr;
}

Json::Value storedValue(float value)
{
    return jsonDoubleOf(value);
}

// Overload that passes JSON through unchanged, so SetParamValueById needs only one body for both
// value types.
const Json::Value& storedValue(const Json::Value& value)
{
    return value;
}
} // namespace

const Json::Value& BlockMigratorHelper::GetSigPathBlockItem(const Json::Value& document) const
{
    // Const lookups of missing members yield null, so an absent path ends in the throw below.
    const Json::Value& items = document["sigPath"]["blocks"]["items"];
    if (!items.isArray())
        throw std::logic_error(kItemsTypeError);
    return items;
}

Json::Value& BlockMigratorHelper::GetSigPathBlockItem(Json::Value& document) const
{
    // Checked through the const path first, so a missing path is not created.
    GetSigPathBlockItem(static_cast<const Json::Value&>(document));
    return document["sigPath"]["blocks"]["items"];
}

// The pointer refers into document, so use it before the items are changed or replaced.
const Json::Value* BlockMigratorHelper::GetBlock(const Json::Value& document, const std::string& blockId) const
{
    return blockOf<const Json::Value>(GetSigPathBlockItem(document), blockId);
}

Json::Value* BlockMigratorHelper::GetBlock(Json::Value& document, const std::string& blockId) const
{
    return blockOf<Json::Value>(GetSigPathBlockItem(document), blockId);
}

int BlockMigratorHelper::IndexOfParam(const Json::Value& params, int id) const
{
    for (Json::Value::ArrayIndex i = 0; i < params.size(); ++i)
    {
        const Json::Value& element = params[i];
        // An element without a "value" is passed over: in [{"id": 3}, {"id": 3, "value": 1}] id 3
        // gives index 1.
        if (element.isObject() && element.isMember("id") && element["id"].asInt() == id && element.isMember("value"))
            return static_cast<int>(i);
    }
    return -1;
}

Json::Value BlockMigratorHelper::GetParamValueById(const Json::Value& params, int id) const
{
    const int at = IndexOfParam(params, id);
    return at < 0 ? Json::Value() : params[static_cast<Json::Value::ArrayIndex>(at)]["value"];
}

template <typename T>
void BlockMigratorHelper::SetParamValueById(Json::Value& params, int id, const T& value) const
{
    const int at = IndexOfParam(params, id);
    if (at >= 0)
    {
        params[static_cast<Json::Value::ArrayIndex>(at)]["value"] = storedValue(value);
        return;
    }
    // A null params becomes an array here, because append converts it.
    params.append(paramElement(id, storedValue(value)));
}

// The template's body is visible only in this file, so another value type needs its own
// instantiation here and a storedValue overload that fits.
template void BlockMigratorHelper::SetParamValueById<float>(Json::Value&, int, const float&) const;
template void BlockMigratorHelper::SetParamValueById<Json::Value>(Json::Value&, int, const Json::Value&) const;
} // namespace MivoAmp2
