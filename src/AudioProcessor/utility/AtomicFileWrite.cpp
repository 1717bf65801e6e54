/*
 * Writes a whole file by filling a temporary one and renaming it over the target.
 * atomicWriteTarget first resolves symbolic links, so the rename replaces the final file and
 * leaves the links in place. createTemporaryBeside then opens the new file, writeAll fills it, and
 * syncFolder flushes the folder after the rename. The order write, flush, close, rename matters:
 * until the rename the old content stays untouched under its name. The first failing step supplies
 * the error text, and the temporary file is removed.
 */
#include "utility/AtomicFileWrite.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace vlm {
namespace fs = std::filesystem;

namespace {
std::string reason(const std::string& what, const fs::path& path, int code)
{
    return what + " " + path.string() + ": " + std::strerror(code);
}

// A new file beside the target, made by us alone (O_EXCL); -1 on failure.
int createTemporaryBeside(const fs::path& target, fs::path& made, std::string& error)
{
    std::random_device entropy;
    std::mt19937_64 random(entropy());
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        // The name stays in the target's own folder because rename cannot move a file across file
        // systems. For "ir.wav" a candidate looks like "/music/.ir.wav.tmp123456789", hidden by
        // its leading dot.
        const fs::path candidate = target.parent_path() / ("." + target.filename().string() + ".tmp" +
                                                           std::to_string(random() % 1000000000u));
        // 0666 less the umask, as for any new file of the user's.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            made = candidate;
            return fd;
        }
        // Only a name already taken is worth another try; other errors, such as a folder without
        // write permission, would repeat for every candidate.
        if (errno != EEXIST)
        {
            error = reason("cannot create a temporary file beside", target, errno);
            return -1;
        }
    }
    error = "cannot find a free temporary name beside " + target.string();
    return -1;
}

// One write call may take fewer bytes than asked: of 10 bytes the first may take 4, after which
// `at` moves on by 4 and 6 remain. A signal that interrupts the call before any byte is written
// just repeats it. With size 0 nothing is written and the result is true.
bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* at = static_cast<const char*>(data);
    while (size > 0)
    {
        const ssize_t written = ::write(fd, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        at += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The rename is on disk only once the folder is.
void syncFolder(const fs::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}
} // namespace

fs::path atomicWriteTarget(const fs::path& path)
{
    // An absolute path gives even a bare name such as "a.txt" a parent folder, which syncFolder
    // has to open later.
    fs::path target = fs::absolute(path);
    std::error_code code;
    // Link by link, so that a relative link is read from its own folder; a
    // loop ends at the limit and then fails as "not a regular file".
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(target, code)); ++hop)
    {
        const fs::path next = fs::read_symlink(target, code);
        if (code)
            break;
        // A link /a/b holding "../c/d" becomes /a/../c/d and then /c/d.
        target = next.is_absolute() ? next : target.parent_path() / next;
        target = target.lexically_normal();
    }
    return target;
}

bool writeFileAtomically(const fs::path& path, const void* data, std::size_t size, std::string& error)
{
    const fs::path target = atomicWriteTarget(path);
    std::error_code code;
    // symlink_status does not follow links, so a link still found here is one that
    // atomicWriteTarget could not resolve to its end. A missing target is no error: it leaves
    // `exists` false and the file is created.
    const fs::file_status status = fs::symlink_status(target, code);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status))
    {
        error = fs::is_symlink(status) ? "the links go round in a loop: " + path.string()
                                       : "not a regular file: " + path.string();
        return false;
    }

    fs::path temporary;
    const int fd = createTemporaryBeside(target, temporary, error);
    if (fd < 0)
        return false;
    struct stat old {};
    bool ok = writeAll(fd, data, size);
    // Saved at once, since later calls may overwrite errno.
    int failure = errno;
    // The mask drops the file type bits and keeps the permissions: 0100640 becomes 0640. This
    // comes before the rename, so the new file never appears under the target's name with other
    // permissions.
    if (ok && exists && ::stat(target.c_str(), &old) == 0)
        ::fchmod(fd, old.st_mode & 07777);
    // Without this flush before the rename, a crash could leave the target's name on a file whose
    // bytes never reached the disk.
    if (ok && ::fsync(fd) != 0)
    {
        ok = false;
        failure = errno;
    }
    // Runs even after a failure so that the descriptor is released, but an earlier error keeps its
    // place as the reported cause.
    if (::close(fd) != 0 && ok)
    {
        ok = false;
        failure = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0)
    {
        ok = false;
        failure = errno;
    }
    if (!ok)
    {
        ::unlink(temporary.c_str());
        error = reason("cannot write", target, failure);
        return false;
    }
    syncFolder(target.parent_path());
    return true;
}

} // namespace vlm
