/*
 * Lets a text through unchanged when it may be opened and turns it into an empty string otherwise;
 * web addresses are tried before paths.
 */
#include "Editor/OpenTarget.h"

#include <algorithm>
#include <cctype>

namespace vlm::editor
{
namespace
{
// Only `text` is lowered, so `head` must be given in lower case.
bool startsWithNoCase(const std::string& text, const std::string& head)
{
    return text.size() >= head.size() &&
           std::equal(head.begin(), head.end(), text.begin(),
                      [](char lower, char c) { return std::tolower(static_cast<unsigned char>(c)) == lower; });
}

bool isWebAddress(const std::string& text)
{
    const std::size_t scheme = startsWithNoCase(text, "https://") ? 8 : startsWithNoCase(text, "http://") ? 7 : 0;
    if (scheme == 0 || text.size() == scheme)
        return false;
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}
} // namespace

std::string openTargetFor(const std::string& text, const OutsidePathPolicy& productFolders)
{
    if (isWebAddress(text))
        return text;
    if (!text.empty() && text.front() == '/' && productFolders.mayWrite(text))
        return text;
    return {};
}
} // namespace vlm::editor
