#pragma once

#include "ExternalDevice/HardwareDeviceContext.h"

#include <json/json.h>

#include <string>
#include <vector>

// Fills the device's cached slot list with empty amps of an older document
// version, each named after its slot: a list that backs up and restores.
inline void fillWithOlderAmps(HardwareDeviceContext& device)
{
    std::vector<Json::Value> presets;
    for (std::size_t i = 0; i < device.GetPresetSlotCount(); ++i)
    {
        Json::Value entry(Json::objectValue);
        entry["data"]["sigPath"]["blocks"]["items"] = Json::Value(Json::arrayValue);
        entry["meta"]["displayName"] = "Slot " + std::to_string(i);
        entry["meta"]["version"] = "1.0";
        entry["template"]["templateId"] = "t" + std::to_string(i);
        presets.push_back(entry);
    }
    device.SetPresetList(presets);
}
