/*
 * Flattens a category list into one record per amp, each pointing back at its category inside the
 * caller's JSON; an id that occurs twice is listed twice.
 */
#include "Files/AmpCategoryList.h"

namespace vlm::files
{
std::vector<ListedAmp> listedAmps(const Json::Value& categories)
{
    std::vector<ListedAmp> amps;
    if (!categories.isArray())
        return amps;
    for (const Json::Value& category : categories)
    {
        if (!category.isObject() || !category["amps"].isArray())
            continue;
        for (const Json::Value& amp : category["amps"])
            if (amp.isObject() && amp["id"].isString())
                amps.push_back({&category, amp["id"].asString()});
    }
    return amps;
}
} // namespace vlm::files
