#pragma once

#include <json/json.h>

#include <string>

// Parses a stored document's text (comments allowed). False for an empty
// text or one that is no JSON; never throws, however deep the nesting.
bool parseDocumentText(const std::string& text, Json::Value& out);

// Reads and parses a whole file; false when it is missing or no JSON.
bool parseDocumentFile(const std::string& path, Json::Value& out);
