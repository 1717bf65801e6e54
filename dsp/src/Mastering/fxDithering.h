/*
 * Keeps the maximizer's limiter, meter and dither state in one effect. Parameters and meters share
 * one index list: setParameter accepts the adjustable entries, and getRealtimeData reads the
 * meters under their own numbers. applyParameter fills the levels and coefficients that
 * processChannel then uses.
 */
#pragma once

#include "Core/FxBase.h"
#include "Mastering/DitheringDSP.h"

// The maximizer: a peak limiter (threshold, output ceiling, release) with an
// automatic make-up gain held under the ceiling, then optional dither noise.
// Reports input and output peaks and the gain reduction as meter data.
class fxDithering : public FxBase
{
public:
    // The numbers index the parameter table in fxDithering.cpp, so a new entry needs a row at the
    // same place.
    enum Parameter
    {
        Threshold = 0,
        Ceiling,
        Release,
        DitherOn,
        DitherKind,
        OutputBits,
        DitherBits,
        NoiseShaping,
        InputPeakMeter,
        OutputPeakMeter,
        GainReductionMeter,
        // Not a meter although it sits among them, so isMeter has to name its entries instead of
        // testing a range.
        BitDepthStore,
        InstantReductionMeter,
        Count
    };

    fxDithering();

    void setParameter(int index, float value) override;
    int realtimeDataSize(int dataId) override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    void reset() override; // finite states survive a power cycle

    static DitheringDSP::DitherType FloatToDitherTyoe(float x);
    static int FloatToBitDepth(float x);
    static DitheringDSP::NoiseShapingType FloatToNoiseShapingType(float x);

    float targetMakeup() const { return makeupTarget; }
    int noiseRange() const { return dither.noiseRange(); }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    static bool isMeter(int index);
    void calculateMakeupGain();
    float limit(float x);
    void measure(float x, float y, float reductionDb);

    DitheringDSP dither;
    float thresholdDb = 0.0f;
    float ceilingDb = 0.0f;
    float attackCoefficient = 1.0f;
    float releaseMs = 1000.0f;
    float releaseCoefficient = 0.0f;
    float envelope = 0.0f;
    // Close to a hard limit: 10 dB over the threshold comes out 0.01 dB over.
    float ratio = 1000.0f;
    // The gain in use: limit pulls it down on peaks and lets it climb back towards makeupTarget.
    float makeup = 1.0f;
    float makeupTarget = 1.0f;
    float ceilingGain = 1.0f;

    // Deepest reduction in the open window, in dB, 0 or below.
    float windowMinimumDb = 0.0f;
    float shownReductionDb = 0.0f;
    float inputPeakDb = -20.0f;
    float outputPeakDb = 0.0f;
    float runningInputPeak = 0.0f;
    float runningOutputPeak = 0.0f;
    int windowCounter = 0;

    bool ditherOn = false;
    int inputBits = 24;
    int outputBits = 16;
    int ditherBits = 1;
};
