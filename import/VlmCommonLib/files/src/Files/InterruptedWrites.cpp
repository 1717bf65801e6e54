#include "Files/InterruptedWrites.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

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

// ".<name>.restoring", with a number when that was taken.
const std::regex& restoringPattern()
{
    static const std::regex pattern(R"(^\.(.+)\.restoring[0-9]*$)");
    return pattern;
}

// JUCE's free child name: the prefix, then 2, 3, ... when it is taken.
const std::regex& importPattern()
{
    static const std::regex pattern(R"(^\.import([2-9]|[1-9][0-9]+)?\.tmp$)");
    return pattern;
}

// The entries of one folder, listed before any is removed or renamed.
std::vector<fs::path> entriesOf(const std::string& folder)
{
    std::vector<fs::path> entries;
    std::error_code code;
    if (folder.empty() || !fs::is_directory(fs::symlink_status(folder, code)))
        return entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, code))
        entries.push_back(entry.path());
    return entries;
}

bool isPlainFile(const fs::path& path)
{
    std::error_code code;
    return fs::is_regular_file(fs::symlink_status(path, code));
}

bool isPlainFolder(const fs::path& path)
{
    std::error_code code;
    return fs::is_directory(fs::symlink_status(path, code));
}

int removeFile(const fs::path& path)
{
    std::error_code code;
    return fs::remove(path, code) ? 1 : 0;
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

std::string escapedForPattern(const std::string& text)
{
    static const std::string special = R"(\^$.|?*+()[]{})";
    std::string escaped;
    for (const char c : text)
    {
        if (special.find(c) != std::string::npos)
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}
} // namespace

int removeAtomicTemporaries(const std::string& folder, const OwnName& ours)
{
    int cleared = 0;
    for (const fs::path& path : entriesOf(folder))
    {
        std::smatch match;
        const std::string name = path.filename().string();
        if (std::regex_match(name, match, writerPattern()) && match[2].str() == "tmp" && ours(match[1].str())
            && isPlainFile(path))
            cleared += removeFile(path);
    }
    return cleared;
}

int removeInterruptedWritesOf(const std::string& folder, const std::vector<std::string>& names)
{
    return removeAtomicTemporaries(
        folder, [&names](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); });
}

int settleStagedFolders(const std::string& folder, const OwnName& ours)
{
    int cleared = 0;
    std::error_code code;
    for (const fs::path& path : entriesOf(folder))
    {
        std::smatch match;
        const std::string name = path.filename().string();
        if (!isPlainFolder(path))
            continue;
        if (std::regex_match(name, match, writerPattern()) && match[2].str() != "tmp" && ours(match[1].str()))
        {
            if (match[2].str() == "old")
                cleared += settleSetAside(path, path.parent_path() / match[1].str());
            else if (fs::remove_all(path, code) > 0)
                ++cleared;
        }
        else if (std::regex_match(name, match, restoringPattern()) && ours(match[1].str()))
        {
            // Complete once the item it was to replace had been deleted.
            cleared += settleSetAside(path, path.parent_path() / match[1].str());
        }
    }
    return cleared;
}

int removeImportTemporaries(const std::string& folder)
{
    int cleared = 0;
    for (const fs::path& path : entriesOf(folder))
        if (std::regex_match(path.filename().string(), importPattern()) && isPlainFile(path))
            cleared += removeFile(path);
    return cleared;
}

int removeLogTrimTemporaries(const std::string& folder, const std::vector<std::string>& stems)
{
    if (stems.empty())
        return 0;
    std::string alternatives;
    for (const std::string& stem : stems)
        alternatives += (alternatives.empty() ? "" : "|") + escapedForPattern(stem);
    // The hex digits of a random int, then the free-name number from 2 on,
    // an underscore first when the hex digits end in a digit.
    const std::string number = "([2-9]|[1-9][0-9]+)";
    const std::regex pattern("^(" + alternatives + ")_temp([0-9a-f]{0,7}[a-f]" + number + "?|[0-9a-f]{0,7}[0-9](_"
                             + number + ")?)\\.log$");
    int cleared = 0;
    for (const fs::path& path : entriesOf(folder))
        if (std::regex_match(path.filename().string(), pattern) && isPlainFile(path))
            cleared += removeFile(path);
    return cleared;
}
} // namespace vlm::files
