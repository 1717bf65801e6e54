#pragma once

#include "VlmDeviceRecords.h"

#include <vector>

// The custom CC list's wire forms. Builders write into out (capacity bytes)
// and return the payload length, 0 when it does not fit.
namespace VlmCustomCCHelper
{
int ComposeSaveOpData(const std::vector<CustomCCData>& list, uint8_t* out, int capacity);
int ComposeDeleteOpData(const std::vector<CustomCCData>& list, uint8_t* out, int capacity);
int ComposeRequestOpData(const std::vector<CustomCCData>& list, uint8_t* out, int capacity);

// Whether the unpacked reply is exactly one well-formed list; list is
// emptied first and holds the entries only when it is.
bool FromOpData(const uint8_t* bytes, int length, std::vector<CustomCCData>& list);
} // namespace VlmCustomCCHelper
