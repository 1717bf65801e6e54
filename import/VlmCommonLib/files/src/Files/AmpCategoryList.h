#pragma once

#include <json/json.h>

#include <string>
#include <vector>

namespace vlm::files
{
// One amp of a category list: its category entry and its id.
struct ListedAmp
{
    const Json::Value* category;
    std::string id;
};

// The amps of a category list (an array of categories, each with an "amps"
// array of objects with a text "id"), in file order. Entries of another shape
// are skipped. The pointers live as long as `categories`.
std::vector<ListedAmp> listedAmps(const Json::Value& categories);
} // namespace vlm::files
