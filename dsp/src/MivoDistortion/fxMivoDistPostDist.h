#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "MivoDistortion/DesignerClipper.h"
#include "MivoDistortion/SwitchedCorners.h"
#include "Tables/GainKnob.h"

// The second clipping stage of the distortion-pedal designer: a -12 dB pad,
// switchable one-pole filters, the five clipping circuits at a fixed offset,
// a "Resonate" (TS9 tone knob) or "Tilt" tone stage, a three-band equaliser
// whose gains glide per block, and a dry/wet mix and level gliding per sample.
class fxMivoDistPostDist : public FxBase
{
public:
    enum Parameter
    {
        HighPassOn,
        HighPass,
        LowPassOn,
        LowPass,
        Drive,
        Circuit,
        Low,
        Mid,
        High,
        ToneMode,
        Tone,
        Level,
        Mix,
        Count
    };
    enum Band
    {
        LowBand,
        MidBand,
        HighBand,
        BandCount
    };

    fxMivoDistPostDist();

    // Finite filter states survive a power cycle; broken ones restart.
    void reset() override;

    const DesignerClipper& clipper() const { return clipping; }
    const SwitchedCorners& filters() const { return corners; }
    float bandGainDb(int band) const { return bandCurrentDb[band]; }
    float bandTargetDb(int band) const { return bandTargetDbs[band]; }
    float levelTarget() const { return levelTo; }
    float currentLevel() const { return level; }
    float currentMix() const { return mix; }
    bool isResonate() const { return resonate; }
    BiquadCoeffs tiltCoeffs(int shelf) const { return tilt[shelf].coeffs(); }
    const GainKnob& resonateStage() const { return resonance; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void applyGains();
    void glideBands();
    void designBand(int band);

    SwitchedCorners corners;
    DesignerClipper clipping;
    float driveDb = 0.0f;
    bool resonate = false;
    GainKnob resonance;
    FiltBiquad tilt[2];
    FiltBiquad bands[BandCount];
    float bandCurrentDb[BandCount] = {1.0f, 1.0f, 1.0f};
    float bandTargetDbs[BandCount] = {1.0f, 1.0f, 1.0f};
    float level = 1.0f, levelTo = 1.0f;
    float mix = 1.0f, mixTo = 1.0f;
    AutoBuffer wet;
};
