#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>

// A chain document is a few kilobytes; anything past this is no chain (and
// a device such as /dev/zero would be read for ever).
inline constexpr std::uintmax_t kLargestJsonDocumentBytes = 4u * 1024u * 1024u;

// Parses a whole JSON file. False, with the reason in `error`, when it is not
// a regular file, is larger than kLargestJsonDocumentBytes, cannot be opened,
// or cannot be parsed (including nesting deeper than the reader takes).
bool readJsonFile(const std::string& path, Json::Value& document, std::string& error);
