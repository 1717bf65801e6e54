#pragma once

#include "Common/Distortion/KnobBand.h"
#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/GainKnob.h"
#include "Tables/Taper.h"

// What tells one fuzz on the asymmetric clip curve from another: its row.
struct AsymmetricFuzzVoice
{
    float inputHighPassHz = 500.0f;
    int driveKnob = 0;
    // The drive stage: the fuzzVol table knob, or an audio-taper drive.
    bool fuzzTable = false;
    float postLowPassHz = 3000.0f;
    int levelKnob = 1;
    // The tone shelf (kind None: none) and where it sits: before the level, or after it.
    KnobBand shelf = {};
    bool shelfAfterLevel = false;
};

// The frame of the Roger Mayer fuzzes and the second-generation basic fuzz:
// input high-pass, drive, the asymmetric clip curve at twice the rate (both
// sides filtered), a 60 Hz post high-pass, a post low-pass, an optional tone
// shelf, the level and a fixed output scale of 0.3.
class AsymmetricFuzzFrame : public FxBase
{
public:
    // Finite filter states survive a power cycle; a state a non-finite sample
    // has broken is cleared.
    void reset() override;

    const Taper& driveTaper() const { return drive; }
    const GainKnob& fuzzControl() const { return fuzz; }
    const Taper& levelTaper() const { return level; }
    const FiltBiquad& toneShelf() const { return shelf; }
    const FiltOnePole& inputHighPass() const { return highPass; }
    const FiltOnePole& postLowPass() const { return lowPass; }

    static constexpr float kOutputScale = 0.3f;
    static constexpr float kPostHighPassHz = 60.0f;

protected:
    AsymmetricFuzzFrame(const ParameterRow* table, int count, const AsymmetricFuzzVoice& voice);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;
    // Stages of a member's own: on the fuzz signal just ahead of the curve,
    // and after the tone shelf, ahead of the level (in is the block's input).
    virtual void beforeCurve(float*, int) {}
    virtual void beforeLevel(const float*, float*, int) {}

private:
    const AsymmetricFuzzVoice& voice;
    FiltOnePole highPass, postHighPass, lowPass;
    Taper drive, level;
    GainKnob fuzz;
    OversampledCurveStage stage;
    FiltBiquad shelf;
};

// The asymmetric clip curve over oversampled samples. Inputs past +-1 give the
// curve's limits as they stand; holding them there keeps the cubes from
// overflowing into inf / inf.
void asymmetricClipHeld(float* io, int n);
