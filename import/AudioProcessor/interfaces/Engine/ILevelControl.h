#pragma once

namespace vlm::mivo
{
// A gain stage of the fixed chain (input or output level).
class ILevelControl
{
public:
    virtual ~ILevelControl() = default;
    // Gain in dB.
    virtual float level() = 0;
    virtual void setLevel(float dB) = 0;
    // Largest absolute sample of the last processed block, over all channels.
    virtual float maxVolumeValue() = 0;
    // The device stopped: the meter reads silence until the next block.
    virtual void clearMeter() = 0;
};
} // namespace vlm::mivo
