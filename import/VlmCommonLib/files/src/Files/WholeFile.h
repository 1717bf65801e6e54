#pragma once

#include <string>

namespace vlm::files
{
// Reads the whole file in binary into `data`, replacing its contents. False,
// with `data` untouched, when the file cannot be opened or read.
bool readWholeFile(const std::string& path, std::string& data);

// True when a file or a folder exists at the absolute path.
bool existsAtPath(const std::string& path);
} // namespace vlm::files
