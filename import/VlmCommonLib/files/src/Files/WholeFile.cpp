/*
 * Answers what kind of thing is at a path and reads regular files whole, through the POSIX calls.
 * Paths are looked up with stat, which follows links, and an empty path counts as nothing there.
 * Reading checks the kind before and after opening, and fills the caller's string only once every
 * byte has been read.
 */
#include "Files/WholeFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlm::files
{
namespace
{
bool statAt(const std::string& path, struct stat& info)
{
    return !path.empty() && ::stat(path.c_str(), &info) == 0;
}
} // namespace

bool readWholeFile(const std::string& path, std::string& data)
{
    struct stat info
    {
    };
    if (!statAt(path, info) || !S_ISREG(info.st_mode))
        return false;
    // Without waiting, and checked again once open: a pipe may have taken the
    // file's place since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string bytes;
    bool failed = ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode);
    char chunk[4096];
    while (!failed)
    {
        // A signal can end the read with EINTR before any byte came; the loop then simply reads
        // again.
        const ssize_t count = ::read(fd, chunk, sizeof chunk);
        if (count > 0)
            bytes.append(chunk, static_cast<size_t>(count));
        else if (count == 0)
            break;
        else if (errno != EINTR)
            failed = true;
    }
    ::close(fd);
    if (failed)
        return false;
    data = std::move(bytes);
    return true;
}

// Unlike the two questions below, this one answers false for a relative path, whatever is there.
bool existsAtPath(const std::string& path)
{
    struct stat info
    {
    };
    return !path.empty() && path.front() == '/' && ::stat(path.c_str(), &info) == 0;
}

bool isRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    return statAt(path, info) && S_ISREG(info.st_mode);
}

bool isSpecialFile(const std::string& path)
{
    struct stat info
    {
    };
    return statAt(path, info) && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}
} // namespace vlm::files
