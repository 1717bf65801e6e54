#pragma once

#include "DeviceType.h"

#include <string>

namespace vlmhw
{
// The device type from the serial number's four-character prefix; 0 when no
// prefix begins it.
struct DeviceTypePredicator
{
    DeviceType operator()(const std::string& serial) const;
};
} // namespace vlmhw
