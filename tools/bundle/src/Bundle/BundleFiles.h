#pragma once

#include <json/json.h>

#include <filesystem>
#include <string>
#include <vector>

// Writing the bundle tree: every file through here, so that two runs give the
// same bytes (styled JSON with sorted keys, no time stamps).
namespace bundle
{
void writeText(const std::filesystem::path& path, const std::string& text);
void writeBytes(const std::filesystem::path& path, const void* data, size_t size);
void writeJson(const std::filesystem::path& path, const Json::Value& value);

// A fixed upper-case 8-4-4-4-12 id made from a name, so ids never change
// between runs.
std::string stableUuid(const std::string& name);
} // namespace bundle
