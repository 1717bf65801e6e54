#pragma once

#include "Common/CompressorFrame.h"
#include "Core/AutoBuffer.h"
#include "Delay/DelayLine.h"
#include "Dynamics/CompressorEnvelope.h"
#include "Dynamics/GainReductionReading.h"
#include "Dynamics/PeakDetector.h"
#include "Dynamics/SoftKneeLaw.h"
#include "Filters/FiltBiquad.h"

#include <atomic>

// The full compressor: input gain, a high-pass and a low-pass on the
// compressed path (they shape the detector too), a peak or RMS detector,
// the soft-knee law, an optional 1 ms lookahead, output gain and a wet/dry
// mix. Meters: input level, gain reduction and output level (ids 0..2).
class FxAdvComp : public CompressorFrame
{
public:
    enum Parameter
    {
        InputGain,
        Threshold,
        Ratio,
        Attack,
        Release,
        OutputGain,
        Mix,
        Knee,
        Lookahead,
        Detector,
        HighPass,
        LowPass,
        StoredOnly,
        Count
    };
    enum Meter
    {
        InputMeter,
        ReductionMeter,
        OutputMeter,
        MeterCount
    };

    FxAdvComp();

    TypeAndValueList getParameterTypeAndValueList(int index) override;
    std::wstring getParameterText(int index) override;
    using CompressorFrame::getParameterText;
    // Broken (non-finite) states restart; finite ones survive a power cycle.
    void reset() override;

    // Advances the gain-reduction needle as a read of id 1 does; not clamped.
    float getCurrentReducedGain();

    const SoftKneeLaw& gainLaw() const { return law; }
    float attackShare() const { return envelope.attackShare(); }
    float releaseShare() const { return envelope.releaseShare(); }
    float attackMs() const { return attackSeconds * 1000.0f; }
    float releaseMs() const { return releaseSeconds * 1000.0f; }
    float inputGainDb() const { return inputDb; }
    float outputGainDb() const { return outputDb; }
    float lowPassHz() const { return lowPassFrequency; }
    BiquadCoeffs highPassCoeffs() const { return highPass.coeffs(); }
    BiquadCoeffs lowPassCoeffs() const { return lowPass.coeffs(); }
    int rmsWindowSamples() const { return rmsLength; }
    int lookaheadSamples() const { return lookaheadDelay; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;
    float meterReading(int dataId) override;

private:
    // Attack 0.5 ms, release 750 ms, rises of at least 0.04, at the running rate; from silence.
    void setUpMeter(PeakDetector& meter);
    float detectorValue(float w);
    float delayed(float w);

    SoftKneeLaw law;
    CompressorEnvelope envelope;
    float thresholdDb = 0.0f;
    float smoothedThreshold = 0.0f;
    float attackSeconds = 0.0f;
    float releaseSeconds = 0.0f;
    float inputDb = 0.0f, inputTarget = 1.0f, smoothedInput = 0.0f;
    float outputDb = 0.0f, outputTarget = 1.0f, smoothedOutput = 0.0f;
    float mixTarget = 1.0f, smoothedMix = 0.0f;
    // The smoothed mix as the last block left it, for the text: read beside
    // the audio thread.
    std::atomic<float> shownMix{0.0f};
    bool lookaheadOn = false;
    bool rmsDetector = false;
    float meterGain = 1.0f;
    GainReductionReading reductionReading;

    // RMS window of 10 ms: squared samples and their running sum (double, never below 0).
    RingDelayLine rmsWindow;
    int rmsLength = 1;
    double rmsSum = 0.0;

    // Lookahead: one second of line at 44100 Hz, read 1 ms behind.
    RingDelayLine lookaheadLine;
    int lookaheadDelay = 0;

    FiltBiquad highPass, lowPass;
    float lowPassFrequency = 10000.0f;
    AutoBuffer wet, dry;
    PeakDetector inputMeter, outputMeter;
};
