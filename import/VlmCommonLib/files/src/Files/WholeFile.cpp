#include "Files/WholeFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace vlm::files
{
bool readWholeFile(const std::string& path, std::string& data)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::string bytes;
    char chunk[4096];
    size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, count);
    // A folder opens with fopen on Linux but cannot be read.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return false;
    data = std::move(bytes);
    return true;
}

bool existsAtPath(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &info) == 0;
}
} // namespace vlm::files
