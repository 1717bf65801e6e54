#pragma once

#include "Core/AutoBuffer.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Oversampling/FiltAliasing.h"

// The five clipping circuits of the distortion-pedal designer, run at twice
// the rate between DC blockers, with the voicing filter of each circuit after
// them. Both clipping stages hold one and give it their own gains and offset.
// Every circuit subtracts its curve's value at the offset point, so silence
// in gives silence out whatever the offset.
// Gains into and after each circuit's curve, in dB.
struct CircuitGains
{
    float preDb, postDb;
};
inline constexpr CircuitGains kDesignerCircuitGains[5] = {
    {22.0f, -6.0f}, {-4.0f, -23.0f}, {0.0f, 15.0f}, {-10.0f, -20.0f}, {-5.0f, 10.0f},
};

// The circuit a selector value picks: exactly 0.004, 0.003, 0.002 or 0.001
// (as floats) give circuits 0 to 3; every other value, 0 included, circuit 4.
int designerCircuitOf(float selector);

class DesignerClipper
{
public:
    static constexpr int kCircuitCount = 5;

    DesignerClipper();

    // Anti-alias filters, DC blockers and voicings for LibCommon::sampleRate.
    void prepareForRate();
    // Circuit 0..4 (anything else counts as 4); circuit 0 reloads its quartic.
    void setCircuit(int circuit);
    // Gains into and after the curve, in dB; the gain into it glides per block.
    void setGainsDb(float preDb, float postDb);
    // The offset the curve's input glides toward, 10 % of the way per block.
    void setOffsetTarget(float offset) { offsetTarget = offset; }

    // One block in place: DC blocker, the circuit at twice the rate, DC
    // blocker, voicing. At most kMaxChunkSamples samples.
    void process(float* y, int n);

    // Clears every history once a non-finite sample has broken one.
    void clearBrokenStates();

    int circuit() const { return selected; }
    float targetOffset() const { return offsetTarget; }
    float smoothedOffset() const { return offsetSmoother.state(); }
    float targetPreGain() const { return preTarget; }
    float smoothedPreGain() const { return preSmoother.state(); }
    float postGain() const { return post; }
    // The window circuit 4 held its curve to in the last block, {low, high}.
    const float* lastWindow() const { return window; }
    // The DC term circuit 4 subtracted in the last block.
    float lastDcTerm() const { return dcTerm; }

private:
    void loadQuartic();
    void symmetricRational(float* w, int m, float p, float q, float s) const;
    void asymmetricRational(float* w, int m, float p, float q, float s) const;
    void levelWindowed(float* w, int m, float p, float q, float s);

    int selected = 4;
    float offsetTarget = 0.0f;
    float preTarget = 0.0f;
    float post = 1.0f;
    float window[2] = {0.0f, 0.0f};
    float dcTerm = 0.0f;
    FiltOnePole offsetSmoother;
    FiltOnePole preSmoother;
    FiltOnePole dcBefore, dcAfter;
    FiltAliasing firBefore, firAfter;
    AudioNonLinearCurve quartic;
    enum Voicing
    {
        Peak,
        LowPass,
        LowShelf,
        VoicingCount
    };
    FiltBiquad voicings[VoicingCount];
    AutoBuffer oversampled;
};
