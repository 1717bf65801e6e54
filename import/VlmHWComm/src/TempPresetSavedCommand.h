#pragma once

#include "PassiveCommandDecoder.h"

namespace vlmhw
{
// The device saved a preset into a temporary slot (action 3, opcode 84).
class TempPresetSavedCommand
{
public:
    explicit TempPresetSavedCommand(const PassiveCommandDecoder* decoder) : decoder(decoder) {}
    // The output is untouched on false.
    bool GetTargetSavedSlot(uint8_t& slot) const;

private:
    const PassiveCommandDecoder* decoder;
};
} // namespace vlmhw
