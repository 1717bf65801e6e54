/*
 * Builds a copy of a chain document in which one block is swapped for an earlier version or left
 * out, with the other blocks in their old order and both inputs unchanged.
 */
#include "VlmModel/AmpTrial.h"

namespace
{
// The result points into `chain` and is valid only as long as that lives. A missing key reads as
// null, so it ends in nullptr.
const Json::Value* itemOf(const Json::Value& chain, const std::string& blockId)
{
    const Json::Value& items = chain["sigPath"]["blocks"]["items"];
    if (items.isArray())
        for (const Json::Value& item : items)
            if (item.isObject() && item["id"].isString() && item["id"].asString() == blockId)
                return &item;
    return nullptr;
}
} // namespace

Json::Value withBlockAsKept(const Json::Value& chain, const Json::Value& kept, const std::string& blockId)
{
    Json::Value result = chain;
    Json::Value& items = result["sigPath"]["blocks"]["items"];
    if (blockId.empty() || !items.isArray())
        return result;
    const Json::Value* before = itemOf(kept, blockId);
    Json::Value rebuilt(Json::arrayValue);
    for (const Json::Value& item : items)
    {
        // With items A, M, B and M as the block, a kept M' gives A, M', B; without one the result
        // is A, B.
        const bool own = item.isObject() && item["id"].isString() && item["id"].asString() == blockId;
        if (!own)
            rebuilt.append(item);
        else if (before != nullptr)
            rebuilt.append(*before);
    }
    items = rebuilt;
    return result;
}
