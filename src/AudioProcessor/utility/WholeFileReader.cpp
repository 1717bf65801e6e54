/*
 * Reads a file in one call after asking the open stream for its size. A caller cannot tell an
 * empty file from a failed read, as both give an empty string.
 */
#include "utility/WholeFileReader.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <sys/stat.h>

namespace vlm
{

std::string _file::read() const
{
    struct FileCloser
    {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr)
        return {};

    struct stat info;
    // Asking the stream and not the path ties the size to the very file being read.
    if (fstat(fileno(file.get()), &info) != 0 || info.st_size < 0)
        return {};
    const auto size = static_cast<std::size_t>(info.st_size);

    std::string bytes;
    try
    {
        bytes.resize(size);
    }
    catch (const std::exception&) // no memory for that size
    {
        return {};
    }
    if (std::fread(bytes.data(), 1, size, file.get()) != size)
        return {};
    return bytes;
}

} // namespace vlm
