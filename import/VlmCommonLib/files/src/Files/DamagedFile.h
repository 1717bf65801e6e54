#pragma once

#include <string>

// A document that could not be read is moved aside before it is written anew,
// so that what it held is not lost: "<name>.<date>T<time>.bad" in its folder.
namespace vlm::files
{
// Answers the path it was moved to, or "" when there was no file or the move failed.
std::string setAsideDamagedFile(const std::string& path);
} // namespace vlm::files
