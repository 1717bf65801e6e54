#pragma once

#include <json/json.h>

#include <string>

// Parses a whole JSON file. False, with the reason in `error`, when it cannot
// be opened or parsed.
bool readJsonFile(const std::string& path, Json::Value& document, std::string& error);
