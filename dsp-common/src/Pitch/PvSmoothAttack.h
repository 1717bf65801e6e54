#pragma once

#include "Pitch/PvShifterFrame.h"

// Resynthesises the input at a ratio of 1 with each bin's magnitude replaced
// by an attack/decay envelope of it: with a slow attack new notes swell in
// bin by bin.
class PvSmoothAttack : public PvShifterFrame
{
public:
    PvSmoothAttack();

    // The smoother never shifts: any value stores 0.
    void setSemitone(float) override { targetSemitone = 0.0f; }
    // Both coefficients are fractions per frame, kept within 0..1 so that the
    // envelope cannot overshoot and grow without bound.
    void setAttack(float a) { attack = clampUnit(a); }
    float getAttack() const { return attack; }
    void setDecay(float d) { decay = clampUnit(d); }
    float getDecay() const { return decay; }

    void reset() override;

    const float* envelope() const { return spectralEnvelope.data; }

private:
    static constexpr int kUnlimitedPass = 1 << 30;
    void runIteration() override;
    static float clampUnit(float v) { return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }

    AutoBuffer spectralEnvelope;
    float attack = 1.0f;
    float decay = 0.1f;
};
