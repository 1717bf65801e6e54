#pragma once

#include "PassiveCommandDecoder.h"

namespace vlmhw
{
// The device's bypass status changed (action 3, opcode 83).
class BypassStatusChangedCommand
{
public:
    explicit BypassStatusChangedCommand(const PassiveCommandDecoder* decoder) : decoder(decoder) {}
    // The output is untouched on false.
    bool GetStatus(bool& status) const;

private:
    const PassiveCommandDecoder* decoder;
};
} // namespace vlmhw
