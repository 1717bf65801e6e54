#pragma once

#include <json/json.h>

#include <string>

// An amp that arrives from outside (tone matching, device presets), as
// PresetManager::saveAsWithData files it into the library.
struct SaveDataInfo
{
    Json::Value data;  // data.json: {"sigPath": ...}
    Json::Value meta;  // meta.json
    Json::Value templ; // template.json: the control panel
    bool downloaded = false;
    bool custom = false;
    // Carried for the callers, who pass empty texts; not read by the library.
    std::string firstText;
    std::string secondText;
    std::string icon; // the PNG as base64, without the "data:image/png;base64," prefix
    std::string category;
    int position = -1; // in the category; negative appends
};
