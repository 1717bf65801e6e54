#pragma once

#include <json/json.h>

#include <string>

// The styled JSON form every document of the program is written in: one
// member per line, three-space indent, a closing line break.
inline std::string styledJson(const Json::Value& value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "   ";
    return Json::writeString(builder, value) + "\n";
}
