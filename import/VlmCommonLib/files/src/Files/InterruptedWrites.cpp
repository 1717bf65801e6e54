#include "Files/InterruptedWrites.h"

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
        if (!std::regex_match(name, match, writerPattern()))
        {
            if (depth > 0 && fs::is_directory(status))
                cleared += clean(path, depth - 1);
            continue;
        }
        const std::string kind = match[2].str();
        if (kind == "tmp" ? !fs::is_regular_file(status) : !fs::is_directory(status))
            continue;
        const fs::path original = folder / match[1].str();
        if (kind == "old" && !fs::exists(fs::symlink_status(original, code)))
        {
            if (std::rename(path.c_str(), original.c_str()) == 0)
                ++cleared;
            continue;
        }
        if (fs::remove_all(path, code) > 0)
            ++cleared;
    }
    return cleared;
}
} // namespace

bool isInterruptedWriteName(const std::string& name)
{
    return std::regex_match(name, writerPattern());
}

int removeInterruptedWrites(const std::string& root, int depth)
{
    std::error_code code;
    if (root.empty() || !fs::is_directory(root, code))
        return 0;
    return clean(fs::path(root), depth);
}
} // namespace vlm::files
