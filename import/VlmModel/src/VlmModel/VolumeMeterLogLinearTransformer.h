#pragma once

// The level meter's scale: above the split the scale runs linearly in dB up
// to +6 dB, below it linearly in the logarithm of the dB magnitude down to
// -72 dB, so the quiet end gets room on the meter.
class VolumeMeterLogLinearTransformer
{
public:
    static constexpr float kMinDb = -72.0f;
    static constexpr float kMaxDb = 6.0f;

    VolumeMeterLogLinearTransformer(float splitScale, float splitDb) : splitScale(splitScale), splitDb(splitDb) {}

    // 0..1 for any dB value; NaN gives 0.
    float scaleForDb(float dB) const;
    // kMinDb..kMaxDb for any scale; NaN gives 0.
    float dbForScale(float scale) const;

private:
    float splitScale;
    float splitDb;
};
