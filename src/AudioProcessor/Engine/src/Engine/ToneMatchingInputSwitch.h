#pragma once

namespace vlm::mivo
{
// The tone-matching block's parameter 0 carries a command (value x 1000,
// truncated). While it captures the target or previews (200, 201, 202) the
// engine feeds the block the signal path's input instead of its own input;
// some commands also mirror a flag into parameter 1 or 2.
struct ToneMatchingSwitch
{
    bool setsInput = false; // false: the input choice stays as it is
    bool readsSignalPathInput = false;
    int flagParam = -1; // parameter to set as well, -1 for none
    float flagValue = 0.0f;
};

ToneMatchingSwitch toneMatchingSwitch(float commandValue);

inline constexpr const char* kToneMatchingId = "mivo.toneMatching";
} // namespace vlm::mivo
