#include "Files/InterruptedWrites.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <vector>

namespace vlm::files
{
namespace fs = std::filesystem;

namespace
{
// ".<name>.<kind>-XXXXXX" with the six characters mkstemp and mkdtemp choose.
const std::regex& writerPattern()
{
    static const std::regex pattern(R"(^\.(.+)\.(tmp|saving|old)-[A-Za-z0-9]{6}$)");
    return pattern;
}

// ".<name>.restoring", with a number when that was taken: the factory copy
// older builds made beside an item before deleting it.
const std::regex& restoringPattern()
{
    static const std::regex pattern(R"(^\.(.+)\.restoring[0-9]*$)");
    return pattern;
}

// Scratch files no one reads back: an impulse response being imported
// (".import.tmp") and JUCE's temporary beside a log being trimmed
// ("<name>_temp<hex>.log").
const std::regex& scratchPattern()
{
    static const std::regex pattern(R"(^(\.import[0-9]*\.tmp|.+_temp[0-9a-f]{1,8}[0-9]*\.log)$)");
    return pattern;
}

// A set-aside folder whose folder is missing goes back in its place; one
// whose folder is there is the older version and goes.
int settleSetAside(const fs::path& path, const fs::path& original)
{
    std::error_code code;
    if (!fs::exists(fs::symlink_status(original, code)))
        return std::rename(path.c_str(), original.c_str()) == 0 ? 1 : 0;
    return fs::remove_all(path, code) > 0 ? 1 : 0;
}

int clean(const fs::path& folder, int depth)
{
    int cleared = 0;
    std::error_code code;
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
        entries.push_back(entry.path());
    for (const fs::path& path : entries)
    {
        const std::string name = path.filename().string();
        const fs::file_status status = fs::symlink_status(path, code);
        std::smatch match;
        if (std::regex_match(name, match, writerPattern()))
        {
            const std::string kind = match[2].str();
            if (kind == "tmp" ? !fs::is_regular_file(status) : !fs::is_directory(status))
                continue;
            if (kind == "old")
                cleared += settleSetAside(path, folder / match[1].str());
            else if (fs::remove_all(path, code) > 0)
                ++cleared;
            continue;
        }
        if (std::regex_match(name, match, restoringPattern()) && fs::is_directory(status))
        {
            // Complete once the item it was to replace had been deleted.
            cleared += settleSetAside(path, folder / match[1].str());
            continue;
        }
        if (std::regex_match(name, scratchPattern()) && fs::is_regular_file(status))
        {
            if (fs::remove(path, code))
                ++cleared;
            continue;
        }
        if (depth > 0 && fs::is_directory(status))
            cleared += clean(path, depth - 1);
    }
    return cleared;
}
} // namespace

int removeInterruptedWrites(const std::string& root, int depth)
{
    std::error_code code;
    if (root.empty() || !fs::is_directory(root, code))
        return 0;
    return clean(fs::path(root), depth);
}

int removeInterruptedWritesOf(const std::string& folder, const std::vector<std::string>& names)
{
    std::error_code code;
    if (folder.empty() || !fs::is_directory(folder, code))
        return 0;
    int cleared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
    {
        std::smatch match;
        const std::string name = entry.path().filename().string();
        if (!std::regex_match(name, match, writerPattern()) || match[2].str() != "tmp"
            || std::find(names.begin(), names.end(), match[1].str()) == names.end()
            || !fs::is_regular_file(fs::symlink_status(entry.path(), code)))
            continue;
        if (fs::remove(entry.path(), code))
            ++cleared;
    }
    return cleared;
}
} // namespace vlm::files
