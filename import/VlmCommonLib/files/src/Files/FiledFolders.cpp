/*
 * Names the folders an item passes through while it is being filed, and settles leftovers at the
 * next start. settleFiledFolders looks at each entry of one category folder, recovers the id from
 * its name, and asks the caller's `listed` whether a finished item belongs in its place. The
 * folder is flushed once at the end, and only if something was renamed.
 */
#include "Files/FiledFolders.h"

#include "Files/AtomicFile.h"
#include "Files/SafeNames.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace vlm::files
{
namespace fs = std::filesystem;

namespace
{
const std::string kFiling = ".filing";
const std::string kFiled = ".filed";

// The id of ".<id><suffix>", or "" when the name is not of that form.
std::string idOf(const std::string& name, const std::string& suffix)
{
    // The length test ensures at least one character is left between the dot and the suffix, so
    // the substring below cannot underflow.
    if (name.size() <= suffix.size() + 1 || name.front() != '.' || !name.ends_with(suffix))
        return {};
    const std::string id = name.substr(1, name.size() - 1 - suffix.size());
    return isUpperCaseUuid(id) ? id : std::string();
}
} // namespace

std::string filingFolderName(const std::string& id)
{
    return "." + id + kFiling;
}

std::string filedFolderName(const std::string& id)
{
    return "." + id + kFiled;
}

void syncFileSystemOf(const std::string& folder)
{
#ifdef __linux__
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        (void)::syncfs(fd);
        ::close(fd);
        return;
    }
#endif
    (void)folder;
    ::sync();
}

int settleFiledFolders(const std::string& folder, const std::function<bool(const std::string& id)>& listed)
{
    std::error_code code;
    if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, code)))
        return 0;
    // Names are gathered first because the loop below renames and removes entries of the same
    // folder.
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
        entries.push_back(entry.path());
    int settled = 0;
    bool renamed = false;
    for (const fs::path& path : entries)
    {
        const std::string name = path.filename().string();
        const std::string filed = idOf(name, kFiled);
        const std::string id = filed.empty() ? idOf(name, kFiling) : filed;
        // The link's own status is read, so a symbolic link with such a name is left alone.
        if (id.empty() || !fs::is_directory(fs::symlink_status(path, code)))
            continue;
        const fs::path own = path.parent_path() / id;
        // A folder still being filed never qualifies, even when its id is listed, because its
        // files may be incomplete.
        if (!filed.empty() && listed(id) && !fs::exists(fs::symlink_status(own, code)))
        {
            if (std::rename(path.c_str(), own.c_str()) == 0)
            {
                renamed = true;
                ++settled;
            }
            // After a failed rename the filed folder stays, and a later call can try again.
            continue;
        }
        if (fs::remove_all(path, code) > 0)
            ++settled;
    }
    if (renamed)
        syncFolder(folder);
    return settled;
}
} // namespace vlm::files
