/*
 * Decides whether a path may be read or written by comparing it with three lists of roots: product
 * folders, read-only folders and the user's picks. The folder lists are fixed at construction and
 * need no lock; the picks grow while commands run, so `recordPick` and `isPicked` take the mutex.
 */
#include "NativeCommandHandler/OutsidePathPolicy.h"

#include "Files/PathGuard.h"
#include "Helper/MivoAmp2Helper.h"
#include "Webview/NativeHelpers.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace
{
std::string resolved(const std::string& path)
{
    std::error_code ignored;
    // The weak form also accepts a path whose last parts do not exist yet, so a file about to be
    // created can be judged.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ignored);
    return canonical.lexically_normal().string();
}

// Inside a root, or the root itself.
bool within(const std::string& root, const std::string& path)
{
    // A relative path is refused because its meaning would depend on the working directory.
    if (root.empty() || path.empty() || path.front() != '/')
        return false;
    return resolved(root) == resolved(path) || vlm::files::pathIsInside(root, path);
}

bool withinAny(const std::vector<std::string>& roots, const std::string& path)
{
    for (const std::string& root : roots)
        if (within(root, path))
            return true;
    return false;
}
} // namespace

OutsidePathPolicy::OutsidePathPolicy(std::vector<std::string> productFolders, std::vector<std::string> readOnlyFolders)
    : productFolders(std::move(productFolders)), readOnlyFolders(std::move(readOnlyFolders))
{
}

OutsidePathPolicy OutsidePathPolicy::forThisProduct()
{
    const MivoAmp2Helper& helper = MivoAmp2HelperInstance();
    return OutsidePathPolicy({helper.docPath(), helper.appDataPath(), helper.cachePath()}, {getBundlePath()});
}

void OutsidePathPolicy::recordPick(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return;
    std::lock_guard<std::mutex> scope(lock);
    picks.push_back(resolved(path));
}

bool OutsidePathPolicy::isPicked(const std::string& path) const
{
    // The mutex is not recursive, so callers must not hold it already.
    std::lock_guard<std::mutex> scope(lock);
    return withinAny(picks, path);
}

bool OutsidePathPolicy::mayRead(const std::string& path) const
{
    return withinAny(productFolders, path) || withinAny(readOnlyFolders, path) || isPicked(path);
}

bool OutsidePathPolicy::mayWrite(const std::string& path) const
{
    // The read-only folders are left out here; a path inside one is writable only if another list
    // covers it.
    return withinAny(productFolders, path) || isPicked(path);
}
