#pragma once

// The soft-knee gain law of the compressors: below the knee no change, inside
// it a quadratic bend, above it the ratio's slope. The knee is k x |T| wide
// and centred on the threshold T; the bounds follow the threshold as set,
// while the slope above the knee is measured from a smoothed threshold that
// the owner keeps. A knee of 0 (or a threshold at or above 0 dB, which makes
// the width 0 or negative) leaves no bend: the slope starts at the upper bound.
class SoftKneeLaw
{
public:
    void setThreshold(float db);
    // k held to 0..1 (NaN counts as 0).
    void setKnee(float k);
    void setRatio(float r) { ratio = r; }

    // Gain change in dB for the detector level (dB) and the smoothed threshold.
    float gainChangeDb(float level, float smoothedThreshold) const
    {
        if (width > 0.0f && lower < level && level < upper)
        {
            const float into = level - lower;
            return -(1.0f - 1.0f / ratio) * into * into / (2.0f * width);
        }
        if (level >= upper)
            return (1.0f / ratio - 1.0f) * (level - smoothedThreshold);
        return 0.0f;
    }

    float threshold() const { return thresholdDb; }
    float knee() const { return kneeShare; }
    float ratioValue() const { return ratio; }
    float kneeWidth() const { return width; }
    float lowerBound() const { return lower; }
    float upperBound() const { return upper; }

private:
    void updateBounds();

    float thresholdDb = 0.0f;
    float kneeShare = 0.0f;
    float ratio = 1.0f;
    float width = 0.0f;
    float lower = 0.0f;
    float upper = 0.0f;
};
