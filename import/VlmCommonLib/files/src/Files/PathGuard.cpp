/*
 * Judges paths before something is changed at them: one check asks the file system to resolve
 * links, the other works on the text alone.
 */
#include "Files/PathGuard.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace vlm::files
{
bool pathIsInside(const std::string& root, const std::string& path)
{
    if (root.empty() || path.empty())
        return false;
    std::error_code error;
    const fs::path resolvedRoot = fs::weakly_canonical(fs::absolute(root, error), error);
    if (error)
        return false;
    const fs::path resolvedPath = fs::weakly_canonical(fs::absolute(path, error), error);
    if (error)
        return false;
    // Below root /a/b, /a/b/c gives "c"; /a/bc gives "../bc" and is refused, which a comparison of
    // string prefixes would miss.
    const fs::path relative = resolvedPath.lexically_relative(resolvedRoot);
    if (relative.empty() || relative == ".")
        return false;
    return *relative.begin() != "..";
}

bool isChangeablePath(const std::string& path)
{
    if (path.empty() || path.front() != '/')
        return false;
    // Components other than the root, after "." and ".." are applied.
    const fs::path normal = fs::path(path).lexically_normal();
    int depth = 0;
    for (const fs::path& part : normal.relative_path())
        if (!part.empty())
            ++depth;
    // "/a/../b.txt" becomes "/b.txt", depth 1, and is refused; "/a/b.txt" has depth 2.
    return depth >= 2;
}
} // namespace vlm::files
