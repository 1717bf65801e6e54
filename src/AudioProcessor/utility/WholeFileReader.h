#pragma once

#include <string>

namespace vlm
{

// A file named by its path, read whole.
class _file
{
public:
    explicit _file(std::string path) : path(std::move(path)) {}

    // The file's bytes. Empty when the file cannot be opened, when memory for
    // its size cannot be had, or when fewer bytes than its size can be read.
    std::string read() const;

private:
    std::string path;
};

} // namespace vlm
