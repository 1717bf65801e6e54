#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"
#include "Pitch/PvPitchShiftDn.h"
#include "Pitch/PvPitchShiftUp.h"
#include "Pitch/PvSmoothAttack.h"

#include <array>

// The polyphonic octave pedal: the dry signal and four shifted voices (two
// and one octave down, one and two octaves up), each at its own level. An
// attack smoother can swell note onsets, resonant low-passes shape the
// voices, and a delay swung by a 2 Hz cosine detunes the upper voices. One
// instance serves the block: it reads channel 0 and writes the same result
// to both channels of a two-channel block.
class fxPOG2PolyOctaver : public FxBase
{
public:
    enum Knob
    {
        DryLevel,
        TwoOctavesDown,
        OneOctaveDown,
        OneOctaveUp,
        TwoOctavesUp,
        Mode,
        FilterQ,
        Attack,
        Cutoff,
        Detune,
        KnobCount
    };
    enum Voice
    {
        Dry,
        Down24,
        Down12,
        Up12,
        Up24,
        VoiceCount
    };

    static constexpr int kLineLength = 10000;

    fxPOG2PolyOctaver();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    using FxBase::process;
    // The stored Q reads "Q:%1.1f"; every other text comes from the rows.
    std::wstring getParameterText(int index) override;
    using FxBase::getParameterText;
    // Finite states survive a power cycle; only what a non-finite sample has
    // reached (shifters, filters, the detune line) starts again.
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // The mode (0..3) and the filter Q a value selects.
    static int modeFor(float x);
    static float qFor(float x);
    // The make-up gain of the attack stage for a knob value.
    static float attackMakeUp(float x);

    int mode() const { return currentMode; }
    float filterQ() const { return q; }
    float cutoffHz() const { return cutoff; }
    float makeUpGain() const { return makeUp; }
    float centreDelaySamples() const { return centreDelay; }
    float depthTargetSamples() const { return depthTarget; }
    float depthNowSamples() const { return depth; }
    // Samples into the current period of the 2 Hz sweep.
    int sweepSamples() const { return counter; }
    // The delay of the next sample's detune read, in samples.
    float nextDelaySamples() const;
    const PvSmoothAttack& attackSmoother() const { return smoother; }

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    void processBlock(const float* x, float* out, int n);
    void attackStage(const float* x, int n);
    void shiftVoices(int n);
    void detune(const float* up12, const float* up24, const float* dry, float* detuned, int n);
    // The detune's state moved on by n samples without its read; dry may be null.
    void keepDetuneCurrent(const float* up12, const float* up24, const float* dry, int n);
    void designLowPasses();

    std::array<float, VoiceCount> levels{};
    AutoBuffer voices[VoiceCount];
    AutoBuffer detuned;
    AutoBuffer smoothed;
    PvPitchShiftDn down12, down24;
    PvPitchShiftUp up12, up24;
    PvSmoothAttack smoother;
    int currentMode = 0;
    RingDelayLine line = RingDelayLine::ofLength(kLineLength);
    float depthTarget = 0.0f;
    float depth = 0.0f;
    float centreDelay = 0.0f;
    int counter = 0;
    bool detuneOn = false;
    FiltBiquad lowPasses[VoiceCount];
    float q = 0.7f;
    float cutoff = 4000.0f;
    float attackKnob = 0.0f;
    float makeUp = 1.0f;
    bool voicesBroken = false;
};
