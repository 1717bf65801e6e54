/*
 * Joins path parts as plain strings, adding a slash where the left side lacks one; nothing is
 * normalized, so a leading slash in a later part stays.
 */
#include "Files/PathJoin.h"

namespace vlm::files
{
namespace
{
bool endsWithSeparator(const std::string& path)
{
    return !path.empty() && path.back() == '/';
}
} // namespace

void appendSeparator(std::string& path)
{
    if (!endsWithSeparator(path))
        path += '/';
}

std::string pathConcat(std::string first, const std::string& second)
{
    appendSeparator(first);
    return first + second;
}

std::string pathConcat(std::string base, const std::vector<std::string>& parts)
{
    for (const std::string& part : parts)
    {
        // Skipped before the separator is added, so "a" with "" and "b" gives "a/b".
        if (part.empty())
            continue;
        appendSeparator(base);
        base += part;
    }
    return base;
}

std::string pathConcatV2(std::string base, std::initializer_list<std::string> parts)
{
    appendSeparator(base);
    for (const std::string& part : parts)
    {
        base += part;
        // A part "b/" gets no second slash, so "a" with "b/" ends as "a/b".
        appendSeparator(base);
    }
    // An empty base with no parts is "/" here and ends as "".
    if (!base.empty())
        base.pop_back();
    return base;
}
} // namespace vlm::files
