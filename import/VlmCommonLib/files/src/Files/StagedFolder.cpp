/*
 * Builds a replacement folder beside the real one and swaps it in with renames. A constructor
 * makes and fills the stage, the write and copy calls change files in it, and commit does the
 * swap. The first failure is kept in error, and from then on writes, copies and commit return
 * false. The destructor deletes the stage unless committed is set.
 */
#include "Files/StagedFolder.h"

#include "Files/AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace vlm::files
{
namespace fs = std::filesystem;

namespace
{
// A new empty hidden sibling ".<name>.<kind>-XXXXXX" of the folder, or "".
std::string makeSibling(const fs::path& folder, const char* kind)
{
    // A sibling shares the parent folder, so the later renames need not cross file systems, where
    // rename fails. mkdtemp replaces the X characters in pattern itself.
    std::string pattern = (folder.parent_path() / ("." + folder.filename().string() + "." + kind + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

std::atomic<CommitStopForTests> commitStop{nullptr};

bool stoppedAt(CommitStep step)
{
    // Loaded once, so that clearing the check from another thread cannot make it null between the
    // test and the call.
    const CommitStopForTests stop = commitStop.load();
    return stop != nullptr && stop(step);
}
} // namespace

void setCommitStopForTests(CommitStopForTests stop)
{
    commitStop.store(stop);
}

StagedFolder::StagedFolder(std::string target) : folder(std::move(target))
{
    std::error_code code;
    // A missing target is no failure here: the stage then starts empty.
    if (makeStage() && fs::is_directory(folder, code))
        copyTree(folder);
}

StagedFolder::StagedFolder(std::string target, const std::string& source) : folder(std::move(target))
{
    std::error_code code;
    if (!makeStage())
        return;
    if (!fs::is_directory(source, code))
        fail("no folder \"" + source + "\" to copy");
    else
        copyTree(source);
}

bool StagedFolder::makeStage()
{
    const fs::path path(folder);
    // A path ending in "/" has no file name, and the stage's name is built from it.
    if (folder.empty() || !path.has_filename())
        return fail("no folder name in \"" + folder + "\"");
    std::error_code code;
    // The result is not looked at: without a parent folder mkdtemp fails next, and that is
    // reported.
    fs::create_directories(path.parent_path(), code);
    staging = makeSibling(path, "saving");
    if (staging.empty())
        return fail("cannot make a folder beside " + folder + ": " + std::strerror(errno));
    return true;
}

void StagedFolder::copyTree(const std::string& from)
{
    std::error_code code;
    fs::copy(from, staging, fs::copy_options::recursive | fs::copy_options::copy_symlinks, code);
    if (code)
        fail("cannot copy " + from + ": " + code.message());
}

StagedFolder::~StagedFolder()
{
    if (!committed && !staging.empty())
    {
        std::error_code code;
        fs::remove_all(staging, code);
    }
}

std::string StagedFolder::pathOf(const std::string& name) const
{
    return (fs::path(staging) / name).string();
}

// Returns false in every case, so that callers can record a reason and return in one statement.
bool StagedFolder::fail(std::string why)
{
    if (error.empty())
        error = std::move(why);
    return false;
}

bool StagedFolder::write(const std::string& name, std::string_view bytes)
{
    if (!ok())
        return false;
    std::string why;
    return writeFileAtomically(pathOf(name), bytes, &why) || fail(why);
}

bool StagedFolder::writeJson(const std::string& name, const Json::Value& value)
{
    return write(name, value.toStyledString());
}

bool StagedFolder::copyIn(const std::string& source, const std::string& name)
{
    std::error_code code;
    if (!ok() || !fs::is_regular_file(source, code))
        return false;
    // The staged copy of the folder's own file goes first, so the copy never writes through it.
    fs::remove(pathOf(name), code);
    fs::copy_file(source, pathOf(name), code);
    return !code || fail("cannot copy " + source + ": " + code.message());
}

bool StagedFolder::commit()
{
    if (!ok())
        return false;
    if (stoppedAt(CommitStep::staged))
        return abandon();
    const fs::path path(folder);
    std::error_code code;
    std::string aside;
    // symlink_status does not follow a link, so a link to nothing still counts as an entry to set
    // aside.
    if (fs::exists(fs::symlink_status(path, code)))
    {
        // The old version stays whole under another name until the new one is in.
        aside = makeSibling(path, "old");
        // rename may replace the empty folder makeSibling just made, but only with another folder;
        // a plain file or a link at the target fails the commit here.
        if (aside.empty() || ::rename(folder.c_str(), aside.c_str()) != 0)
        {
            if (!aside.empty())
                fs::remove(aside, code);
            return fail("cannot set " + folder + " aside: " + std::strerror(errno));
        }
        if (stoppedAt(CommitStep::oldSetAside))
            return abandon();
    }
    if (::rename(staging.c_str(), folder.c_str()) != 0)
    {
        const std::string why = "cannot move the new version into " + folder + ": " + std::strerror(errno);
        if (!aside.empty())
            (void)::rename(aside.c_str(), folder.c_str());
        return fail(why);
    }
    // The stage's old name is gone now, so the destructor has nothing left to remove.
    committed = true;
    syncFolder(path.parent_path().string());
    if (stoppedAt(CommitStep::newInPlace))
        return false;
    if (!aside.empty())
        fs::remove_all(aside, code);
    return true;
}

bool StagedFolder::abandon()
{
    // Nothing need be in place here; the flag only keeps the destructor from deleting the stage.
    committed = true;
    return fail("stopped by a test");
}
} // namespace vlm::files
