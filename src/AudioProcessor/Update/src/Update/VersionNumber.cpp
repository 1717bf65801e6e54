/*
 * Reads up to three numbers from a version text and stops at the first part that is not one, so
 * "2.1-rc" gives 2.1.0.
 */
#include "Update/VersionNumber.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace vlm::update
{
VersionNumber VersionNumber::parse(const std::string& text)
{
    VersionNumber version;
    const char* at = text.c_str();
    const char* end = at + text.size();
    for (std::size_t i = 0; i < version.fields.size() && at < end; ++i)
    {
        if (i > 0)
            ++at; // the separator
        if (at >= end || !std::isdigit(static_cast<unsigned char>(*at)))
            break;
        char* after = nullptr;
        errno = 0;
        const long number = std::strtol(at, &after, 10);
        // A number too large for a long ends the reading; its field and the later ones stay 0.
        if (errno != 0)
            break;
        version.fields[i] = number;
        at = after;
    }
    return version;
}
} // namespace vlm::update
