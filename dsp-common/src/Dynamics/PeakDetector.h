#pragma once

// An attack/release follower of the absolute sample value, with a floor on
// the rise per sample while the input is above the envelope. It keeps its own
// sample rate (44100 until SetSampleRate) rather than the process-wide one.
class PeakDetector
{
public:
    PeakDetector();

    // Times in milliseconds; coefficient 1 - exp(-1 / (seconds x rate)).
    void SetAttackTime(float ms);
    void SetReleaseTime(float ms);
    // Stores the rate and recomputes both coefficients from the stored times.
    void SetSampleRate(float rate);
    // The smallest rise per sample while the input is above the envelope.
    void SetAttackJumpLowerValue(float v) { jumpFloor = v; }
    void UpdatePeak(float x);
    float GetCurrentPeak() const { return envelope; }

    float attackCoefficient() const { return attackCoeff; }
    float releaseCoefficient() const { return releaseCoeff; }

private:
    float attackTime = 0.1f;
    float attackCoeff = 0.0f;
    float releaseTime = 0.2f;
    float releaseCoeff = 0.0f;
    float rate = 44100.0f;
    float envelope = 0.0f;
    float jumpFloor = 0.0f;
};
