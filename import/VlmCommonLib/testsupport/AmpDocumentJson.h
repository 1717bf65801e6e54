#pragma once

#include <json/json.h>

#include <string>
#include <utility>
#include <vector>

// Pieces of stored amp documents for tests.
namespace testamps
{
// One chain block as stored: {"id", "name", "isActive", "selected", "params"}.
inline Json::Value block(const std::string& id, bool active, const std::vector<std::pair<int, double>>& params)
{
    Json::Value item(Json::objectValue);
    item["id"] = id;
    item["name"] = id;
    item["isActive"] = active;
    item["selected"] = "false";
    item["params"] = Json::Value(Json::arrayValue);
    for (const auto& [index, value] : params)
    {
        Json::Value param(Json::objectValue);
        param["id"] = index;
        param["value"] = value;
        item["params"].append(param);
    }
    return item;
}
} // namespace testamps
