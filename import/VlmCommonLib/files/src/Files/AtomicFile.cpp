/*
 * Replaces a file by writing the new bytes to a hidden sibling and renaming it over the target.
 * writeFileAtomically first follows symbolic links, refuses a target that exists but is no regular
 * file, then runs writeTemporaryBeside and replaceWithTemporary in that order, handing the
 * temporary's path from one to the other. An empty path from the first half means failure and
 * skips the rename. The one piece of shared state is the atomic test hook, read once per write.
 */
#include "Files/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace vlm::files
{
namespace
{
std::atomic<WriteFailureForTests> writeFailure{nullptr};

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // "amp.json" gives ".", "/amp.json" gives "/" and "/a/amp.json" gives "/a"; without the root
    // case the second would give an empty folder name.
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads errno, so it must run before any other call that could change it.
std::string systemError(const char* what, const std::string& path)
{
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty())
    {
        // A write may take fewer bytes than asked, so the loop drops what was taken and tries the
        // rest. An interrupted call is repeated; a result of zero counts as failure, which keeps
        // the loop from spinning.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A replaced document keeps its permissions; a new one is readable by others
// as a plain file would be (mkstemp makes it private).
void giveTargetMode(int fd, const std::string& path)
{
    struct stat existing
    {
    };
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644;
    (void)::fchmod(fd, mode);
}
} // namespace

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

std::string writeTemporaryBeside(const std::string& path, std::string_view bytes, std::string& error)
{
    if (path.empty() || path.back() == '/')
    {
        error = "no file name in path \"" + path + "\"";
        return {};
    }
    const WriteFailureForTests failing = writeFailure.load();
    if (failing != nullptr && failing(path))
    {
        error = "cannot write " + path + ": failed on purpose";
        return {};
    }
    // The temporary must share the target's folder because a rename cannot cross file systems. For
    // "/a/b.json" the template is "/a/.b.json.tmp-XXXXXX", and mkostemp writes the real name over
    // the X's in place.
    std::string temporary = folderOf(path) + "/." + nameOf(path) + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
    {
        error = systemError("cannot create a temporary file for", path);
        return {};
    }
    giveTargetMode(fd, path);
    // The bytes are flushed before the caller renames, so the new name cannot reach the disk ahead
    // of its contents.
    const bool written = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (!written)
        error = systemError("cannot write", temporary);
    const bool closed = ::close(fd) == 0;
    if (written && !closed)
        error = systemError("cannot close", temporary);
    if (written && closed)
        return temporary;
    ::unlink(temporary.c_str());
    return {};
}

bool replaceWithTemporary(const std::string& temporary, const std::string& path, std::string& error)
{
    if (::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = systemError("cannot rename the temporary file over", path);
        ::unlink(temporary.c_str());
        return false;
    }
    // Runs after the rename, since it is the folder's changed entry that has to be flushed.
    syncFolder(folderOf(path));
    return true;
}

std::string atomicWriteTarget(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code code;
    fs::path target = fs::absolute(path, code);
    if (code)
        return path;
    // A loop ends at the limit and then fails as "not a regular file".
    for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(target, code)); ++hop)
    {
        const fs::path next = fs::read_symlink(target, code);
        if (code)
            break;
        // A relative link is read from the link's own folder: "/a/x.json" leading to "../b/y.json"
        // becomes "/b/y.json".
        target = (next.is_absolute() ? next : target.parent_path() / next).lexically_normal();
    }
    return target.string();
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    namespace fs = std::filesystem;
    std::string reason;
    const std::string target = path.empty() ? path : atomicWriteTarget(path);
    std::error_code code;
    const fs::file_status status = fs::symlink_status(target, code);
    // A target that does not exist yet passes this test and is created by the rename.
    if (fs::exists(status) && !fs::is_regular_file(status))
    {
        if (error != nullptr)
            *error = fs::is_symlink(status) ? "the links go round in a loop: " + path : "not a regular file: " + path;
        return false;
    }
    const std::string temporary = writeTemporaryBeside(target, bytes, reason);
    const bool done = !temporary.empty() && replaceWithTemporary(temporary, target, reason);
    if (!done && error != nullptr)
        *error = reason;
    return done;
}

bool writeJsonFileAtomically(const Json::Value& value, const std::string& path, std::string* error)
{
    return writeFileAtomically(path, value.toStyledString(), error);
}
void setWriteFailureForTests(WriteFailureForTests check)
{
    writeFailure.store(check);
}
} // namespace vlm::files
