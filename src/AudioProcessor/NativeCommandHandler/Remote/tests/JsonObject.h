#pragma once

#include <json/json.h>

#include <initializer_list>
#include <utility>

// A command's parameters or answer written in place: {{"key", value}, ...}.
inline Json::Value jsonObject(std::initializer_list<std::pair<const char*, Json::Value>> members)
{
    Json::Value made(Json::objectValue);
    for (const auto& [key, value] : members)
        made[key] = value;
    return made;
}
