/*
 * Finds the host by looking for known product names in the path of the running executable.
 * getHostType passes the result of getHostPath to hostTypeForPath, which walks a table from top to
 * bottom and returns the code of the first matching row. Because of that, rows with specific texts
 * must stand above the general ones they overlap with. An unreadable path becomes an empty string,
 * which matches no row and gives 0.
 */
#include "utility/PluginHostType.h"

#include <algorithm>
#include <cctype>
#include <unistd.h>

namespace
{

enum class SearchIn
{
    Path,
    Name,
};

enum class Compare
{
    AnyCase,
    Exact,
};

// One rule of the table; both texts are sought in the same subject and with the same comparison.
struct HostRow
{
    const char* text;
    const char* alsoText; // must be found as well, or null
    SearchIn where;
    Compare compare;
    int code;
};

// Tried in order; the first match decides.
constexpr HostRow kHostRows[] = {
    {"Live 6.", nullptr, SearchIn::Path, Compare::AnyCase, 1},
    {"Live 7.", nullptr, SearchIn::Path, Compare::AnyCase, 2},
    {"Live 8.", nullptr, SearchIn::Path, Compare::AnyCase, 3},
    {"Live", nullptr, SearchIn::Name, Compare::AnyCase, 4},
    {"Adobe Premiere", nullptr, SearchIn::Name, Compare::AnyCase, 5},
    {"Logic", nullptr, SearchIn::Name, Compare::Exact, 6},
    {"Pro Tools", nullptr, SearchIn::Name, Compare::AnyCase, 9},
    {"Cubase 4", nullptr, SearchIn::Name, Compare::AnyCase, 14},
    {"Cubase 5", nullptr, SearchIn::Name, Compare::AnyCase, 15},
    {"Cubase 6", nullptr, SearchIn::Name, Compare::AnyCase, 18},
    {"Cubase 7", nullptr, SearchIn::Name, Compare::AnyCase, 19},
    {"Cubase", " 8", SearchIn::Name, Compare::AnyCase, 20},
    {"Cubase", nullptr, SearchIn::Name, Compare::AnyCase, 17},
    {"Wavelab 7", nullptr, SearchIn::Path, Compare::AnyCase, 23},
    {"Wavelab", nullptr, SearchIn::Name, Compare::AnyCase, 24},
    {"WaveBurner", nullptr, SearchIn::Name, Compare::AnyCase, 28},
    {"Digital Performer", nullptr, SearchIn::Name, Compare::Exact, 29},
    {"reaper", nullptr, SearchIn::Name, Compare::AnyCase, 11},
    {"Studio One 3", nullptr, SearchIn::Path, Compare::AnyCase, 30},
    {"Studio One", nullptr, SearchIn::Path, Compare::AnyCase, 31},
    {"Bitwig", nullptr, SearchIn::Path, Compare::AnyCase, 32},
};

bool contains(const std::string& haystack, const char* needle, Compare compare)
{
    const std::string n(needle);
    if (compare == Compare::Exact)
        return haystack.find(n) != std::string::npos;
    // tolower is undefined for negative values, which a plain char above 0x7F can hold, hence the
    // casts.
    auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(haystack.begin(), haystack.end(), n.begin(), n.end(), sameLetter) != haystack.end();
}

} // namespace

std::string PluginHostType::getHostPath()
{
    char path[8192];
    // readlink adds no terminating zero, so the string is built from the returned length. A path
    // longer than the buffer is cut at 8192 bytes.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path));
    if (length <= 0)
        return {};
    return std::string(path, static_cast<std::size_t>(length));
}

int PluginHostType::getHostType()
{
    return hostTypeForPath(getHostPath());
}

int PluginHostType::hostTypeForPath(const std::string& path)
{
    // The part after the last slash, or the whole text when it has no slash.
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    // The name "Cubase 8" passes the rows for 4 to 7, then matches "Cubase" with " 8" and gives
    // 20. "Cubase 9" fails that row too and falls to the plain "Cubase" row, 17.
    for (const HostRow& row : kHostRows)
    {
        const std::string& subject = row.where == SearchIn::Path ? path : name;
        if (contains(subject, row.text, row.compare)
            && (row.alsoText == nullptr || contains(subject, row.alsoText, row.compare)))
            return row.code;
    }
    return 0;
}
