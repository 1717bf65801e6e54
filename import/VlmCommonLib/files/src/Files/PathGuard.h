#pragma once

#include <string>

// Guards for writes, renames and deletes whose path was built from outside
// input or from folder names that may be empty.
namespace vlm::files
{
// True when `path`, with every symbolic link of its existing part resolved
// and "." and ".." applied, lies strictly below the resolved `root`. A path
// that does not exist yet is judged by where it would be created.
bool pathIsInside(const std::string& root, const std::string& path);

// False for a path no document of the product can have: empty, relative, the
// file-system root or directly inside it. Joining a file name onto an empty
// folder name ("" + "data.json" gives "/data.json") lands there, and a
// program run as root could otherwise write or delete at the top level.
bool isChangeablePath(const std::string& path);
} // namespace vlm::files
