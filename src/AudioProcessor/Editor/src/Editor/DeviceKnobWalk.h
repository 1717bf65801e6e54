#pragma once

#include "DeviceKnobMapping.h"
#include "VlmDeviceRecords.h"

#include <optional>

class VlmAudioEditor;

namespace vlm::device
{
// One control change of a head: the control, its value, the knob the
// device's control-change map gives it (0: none) and the first entry of the
// custom switch/knob map, if any.
struct KnobTurn
{
    int control = 0;
    int value = 0;
    int knob = 0;
    std::optional<CustomSwitchKnobData> custom;
};

// Finds the block and parameter the knob drives in the open amp and sets
// the converted value there (switch knobs switch their block). On the
// message thread.
void applyKnobTurn(VlmAudioEditor& editor, const VlmCustomCCHelper::DeviceKnobMappingBroker& knobs,
                   const KnobTurn& turn);
} // namespace vlm::device
