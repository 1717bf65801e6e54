#pragma once

#include <json/json.h>

#include <string>

namespace vlmhw
{
// A section text of a head preset parsed as a document: only an object is
// one; any other JSON value counts as a text that does not parse.
bool parseHeadSectionText(const std::string& text, Json::Value& document);
} // namespace vlmhw
