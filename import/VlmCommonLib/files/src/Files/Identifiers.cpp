/*
 * Makes fresh identifiers and UTC timestamps as plain text, with no state kept between calls.
 */
#include "Files/Identifiers.h"

#include <juce_core/juce_core.h>

#include <ctime>

namespace vlm::files
{
std::string newUpperCaseUuid()
{
    const std::string hex = juce::Uuid().toString().toStdString();
    // The cuts rely on toString giving 32 digits without dashes: 8 + 4 + 4 + 4 + 12.
    const std::string dashed = hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-"
                               + hex.substr(16, 4) + "-" + hex.substr(20, 12);
    return juce::String(dashed).toUpperCase().toStdString();
}

std::string iso8601TimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}
} // namespace vlm::files
