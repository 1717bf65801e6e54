#pragma once

// One band of the mastering compressor: hard knee, peak envelope (release
// before attack on every sample), smoothed make-up gain and threshold. The
// setters take the stored 0..1 knob values; the owner re-applies them after
// setSampleRate.
namespace Mastering
{
class compressor
{
public:
    void setSampleRate(float rate) { sampleRate = rate; }
    void setAttack(float x);
    void setRelease(float x);
    void setThreshold(float x);
    void setRatio(float x);
    void setGain(float x);

    // in and out may be the same buffer.
    void process(const float* in, float* out, int n);
    // 20 log10 of the last sample's total gain (make-up included); minus
    // infinity before the first sample.
    float getCurrentReducedGain() const;
    // Clears an envelope that non-finite input has broken; finite state stays.
    void clearBrokenStates();

private:
    float thresholdGain = 1.0f;
    float thresholdDb = 0.0f;
    float attackSeconds = 0.0f;
    float attackCoefficient = 1.0f;
    float releaseSeconds = 0.0f;
    float releaseCoefficient = 1.0f;
    float ratio = 1.0f;
    float makeupGain = 0.0f;
    float envelope = 0.0f;
    float reduction = 1.0f;
    float smoothedMakeup = 0.0f;
    float smoothedThresholdDb = 0.0f;
    float totalGain = 0.0f;
    float sampleRate = 44100.0f;
};
} // namespace Mastering
