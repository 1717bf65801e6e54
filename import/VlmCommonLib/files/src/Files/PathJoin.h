#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// Joining path parts with one "/" between them. The rules are the product's
// own and differ on purpose at the edges (an empty first part gives "/x").
namespace vlm::files
{
// Appends "/" unless the path already ends with one; "" becomes "/".
void appendSeparator(std::string& path);

// first, a separator when it lacks one, then second.
std::string pathConcat(std::string first, const std::string& second);

// base, then each non-empty part after a separator when needed; no trailing separator is added.
std::string pathConcat(std::string base, const std::vector<std::string>& parts);

// Every part is followed by a separator and the last character of the result is dropped.
std::string pathConcatV2(std::string base, std::initializer_list<std::string> parts);
} // namespace vlm::files
