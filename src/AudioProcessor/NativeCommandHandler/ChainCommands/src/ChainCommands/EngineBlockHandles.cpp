/*
 * Maps block addresses to numbers, pruning the map on each request under the mutex.
 */
#include "ChainCommands/EngineBlockHandles.h"

#include <algorithm>

// `block` should itself be in `alive`; otherwise its number is dropped and a new one issued on
// each call.
std::uint64_t EngineBlockHandles::numberOf(const void* block, const std::vector<const void*>& alive)
{
    const std::lock_guard<std::mutex> scope(lock);
    for (auto it = numbers.begin(); it != numbers.end();)
        it = std::find(alive.begin(), alive.end(), it->first) == alive.end() ? numbers.erase(it) : std::next(it);
    const auto [at, added] = numbers.try_emplace(block, next);
    if (added)
        ++next;
    return at->second;
}

// For example, 4294967295 gives high 0 and low -1.
Json::Value EngineBlockHandles::asHighLow(std::uint64_t number)
{
    Json::Value out(Json::objectValue);
    out["high"] = static_cast<Json::Int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(number >> 32)));
    out["low"] = static_cast<Json::Int>(static_cast<std::int32_t>(static_cast<std::uint32_t>(number & 0xffffffffu)));
    return out;
}
