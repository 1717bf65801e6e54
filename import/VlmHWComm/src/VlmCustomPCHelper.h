#pragma once

#include "VlmDeviceRecords.h"

#include <vector>

// The custom PC list's wire forms, as VlmCustomCCHelper's.
namespace VlmCustomPCHelper
{
int ComposeSaveOpData(const std::vector<CustomPCData>& list, uint8_t* out, int capacity);
int ComposeDeleteOpData(const std::vector<CustomPCData>& list, uint8_t* out, int capacity);
int ComposeRequestOpData(const std::vector<CustomPCData>& list, uint8_t* out, int capacity);

bool FromOpData(const uint8_t* bytes, int length, std::vector<CustomPCData>& list);

// The slot of the first entry with this group and program number; false
// and the outputs untouched when none has them.
bool TranslatePCToTypeModel(const std::vector<CustomPCData>& list, uint8_t group, uint8_t presetNumber, int& type,
                            int& model);
} // namespace VlmCustomPCHelper
