#pragma once

#include <json/json.h>

namespace vlmhw
{
// The tone-matching block without its real-time analysis parameters
// (101 to 104), which a device preset does not carry.
Json::Value RemoveRealTimeData(Json::Value document);

// Copies the first IR loader block's file description into the misc item
// "sigPath"/"misc"/"irloader" as one text, as the devices store it.
void PreProcessMiscData(Json::Value& document);

// Puts a decoded file description back into the first IR loader block. The
// file name stays a name; it is never joined to a folder here.
void PostProcessMiscData(Json::Value& document, const Json::Value& item);
} // namespace vlmhw
