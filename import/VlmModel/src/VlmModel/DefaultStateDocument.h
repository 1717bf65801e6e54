#pragma once

#include <json/json.h>

// The bundle's default application state ("HTML/Config/defaultAppModel.json");
// false when it is missing or no JSON object.
bool readDefaultStateDocument(Json::Value& state);
