#pragma once

#include "Lib/FxRegistry.h"

#include <json/json.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Amp documents for the migration tests, built from their parts.
namespace migration_test
{
using Param = std::pair<int, Json::Value>;

inline Json::Value paramList(std::initializer_list<Param> params)
{
    Json::Value list(Json::arrayValue);
    for (const auto& [id, value] : params)
    {
        Json::Value element(Json::objectValue);
        element["id"] = id;
        element["value"] = value;
        list.append(element);
    }
    return list;
}

inline Json::Value block(const std::string& id, std::initializer_list<Param> params = {})
{
    Json::Value entry(Json::objectValue);
    entry["id"] = id;
    entry["name"] = id;
    entry["isActive"] = true;
    entry["selected"] = "false";
    entry["params"] = paramList(params);
    return entry;
}

// {"sigPath": {"blocks": {"items": blocks}, "noisegate": the default gate}}.
inline Json::Value document(const std::vector<Json::Value>& blocks)
{
    Json::Value doc(Json::objectValue);
    Json::Value& items = doc["sigPath"]["blocks"]["items"] = Json::Value(Json::arrayValue);
    for (const auto& entry : blocks)
        items.append(entry);
    Json::Value& gate = doc["sigPath"]["noisegate"];
    gate["id"] = "mivo.noisegate";
    gate["params"] = paramList({{0, 0.06}, {1, 0.16}, {2, 1}});
    return doc;
}

inline const Json::Value& items(const Json::Value& doc)
{
    return doc["sigPath"]["blocks"]["items"];
}

inline std::vector<std::string> blockIds(const Json::Value& doc)
{
    std::vector<std::string> ids;
    for (const auto& entry : items(doc))
        ids.push_back(entry["id"].asString());
    return ids;
}

inline std::vector<int> paramIds(const Json::Value& params)
{
    std::vector<int> ids;
    for (const auto& element : params)
        ids.push_back(element["id"].asInt());
    return ids;
}

// The "value" of the element with that id; null when none.
inline Json::Value valueOf(const Json::Value& params, int id)
{
    for (const auto& element : params)
        if (element["id"].asInt() == id)
            return element["value"];
    return Json::Value();
}

// The reverb rule makes its entries through the effect registry; it must be
// the real effect, never a stand-in.
inline bool reverbIsRegistered()
{
    DSPLib::initFactories();
    return DSPLib::factories().count("mivo.reverb") > 0;
}
} // namespace migration_test
