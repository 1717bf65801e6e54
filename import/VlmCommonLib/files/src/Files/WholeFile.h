#pragma once

#include <string>

namespace vlm::files
{
// Reads the whole file in binary into `data`, replacing its contents. False,
// with `data` untouched, when no regular file is at the path (through links)
// or it cannot be read. Nothing else is opened: a named pipe would hold the
// reader until a writer came, a device might never end.
bool readWholeFile(const std::string& path, std::string& data);

// True when a file or a folder exists at the absolute path.
bool existsAtPath(const std::string& path);

// True when a regular file is at the path (through links).
bool isRegularFile(const std::string& path);

// True when something is at the path (through links) that is neither a
// regular file nor a folder: a named pipe, a socket or a device.
bool isSpecialFile(const std::string& path);
} // namespace vlm::files
