#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Common/Distortion/RationalCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/Taper.h"
#include "Tables/Tonestack.h"

// The Sansamp preamp: a band-limited, presence-shaped drive into the Sansamp
// curve at twice the rate, the clean input added back after it, a fixed
// filter set, the "Sansamp" tone stack, a wet/dry blend and the level.
class fxSansamp : public FxBase
{
public:
    enum Knob
    {
        Level,
        Blend,
        Treble,
        Bass,
        Drive,
        Presence,
        KnobCount
    };

    fxSansamp();

    void reset() override;

    float level() const { return levelGain; }
    float blend() const { return blendAmount; }
    float levelTarget() const { return levelGoal; }
    float blendTarget() const { return blendGoal; }
    const Taper& driveTaper() const { return drive; }
    const GainKnob& presenceStage() const { return presence; }
    const Tonestack& toneStack() const { return tonestack; }

protected:
    // The second generation (the bass DI drive): the curve filtered on both
    // sides at twice the rate, and the blend and level gliding per sample
    // from 0. The constructor leaves start() to the variant.
    struct SecondGeneration
    {
    };
    explicit fxSansamp(SecondGeneration);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    // in and out are distinct buffers (the engine gives every block its own
    // copy of its input): the clean signal and the blend's dry side read in.
    void processChannel(float* in, float* out, int n) override;

private:
    enum Section
    {
        InputShelf,
        BandPass,
        OutputShelf,
        LowPassA,
        LowPassB,
        Peak,
        SectionCount
    };

    void runCurve(float* io, int n);
    void blendAndLevel(const float* in, float* out, int n);

    const bool secondGeneration = false;
    float levelGain = 0.0f;
    float blendAmount = 0.0f;
    float levelGoal = 0.0f;
    float blendGoal = 0.0f;
    Taper drive;
    GainKnob presence;
    Tonestack tonestack;
    RationalCurveStage curve;
    // The second generation's curve between two anti-alias filters.
    OversampledCurveStage twoFilterStage;
    AudioNonLinearCurve twoFilterCurve;
    FiltOnePole inputHighPass, dcBlocker, outputHighPass;
    FiltBiquad sections[SectionCount];
};
