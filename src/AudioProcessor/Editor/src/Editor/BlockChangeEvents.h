#pragma once

#include <string>

// The block models' change events the editor relays to the device and the
// page: "change:#<index>" for a parameter, "change:isActive" for on/off.
namespace vlm::editor::blockevents
{
inline const std::string kParameterPrefix = "change:#";
inline const std::string kActiveEvent = "change:isActive";

// The decimal index after the prefix; -1 when the rest is no index.
inline int parameterIndex(const std::string& event)
{
    const std::string digits = event.substr(kParameterPrefix.size());
    if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoi(digits);
}
} // namespace vlm::editor::blockevents
