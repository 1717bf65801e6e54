#pragma once

#include "Files/DocumentText.h"

#include <json/json.h>

#include <string>

// Reads and parses a whole file (parseDocumentText); false when it is missing
// or no JSON.
bool parseDocumentFile(const std::string& path, Json::Value& out);
