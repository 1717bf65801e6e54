#pragma once

#include "Common/GlidingDelayLine.h"
#include "Delay/DelayLine.h"
#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Modulation/LFO.h"
#include "Tempo/DelayBPM.h"

// The Panther Cub analog-voiced delay: a band-limited loop filtered, gated
// and softly clipped on every repeat, with a slowly wandering time; a reversed
// time knob (clockwise is shorter) divided by a ratio, repeats that reach past
// unity, a low-shelf EQ, an optional chorus-like sweep of the echoes, and a
// mix and volume that glide.
class FxJHSPantherCubV2 : public FxBase
{
public:
    enum Parameter
    {
        Volume,
        Mix,
        Time,
        Ratio, // Normal, Dot, Half, Triplet
        Repeats,
        Eq,
        Sync, // 0.5 or more: the time follows the tempo
        Modulation,
        ModulationSpeed,
        Count
    };

    FxJHSPantherCubV2();

    // One wander and one EQ step per host block, then the pieces.
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    // Silences the ring and the sweep line; delays, glides and filters go on.
    void reset() override;
    // Clears the ring and the sweep line and jumps to the new time.
    void onBpmChanged() override;

    // The loop's soft clip: the identity up to 0.9, then a knee that never
    // passes 0.9 + 0.7079458 / 5 in magnitude.
    static float softClip(float s);
    // The repeats knob's loop gain, through the measured knots.
    static float repeatsGain(float x);

    // Views for tests.
    float targetDelay() const { return ring.target(); }
    float currentDelay() const { return ring.delay(); }
    int ringLength() const { return ring.length(); }
    int sweepLineLength() const { return sweepLine.length(); }
    float feedbackGain() const { return feedback; }
    float dryTarget() const { return dryGoal; }
    float wetTarget() const { return wetGoal; }
    float gateGain() const { return gate; }

    static constexpr float kWetTrim = 0.8912509f; // -1 dB

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    bool synced() const { return syncValue >= 0.5f; }
    float timeSamples(float x);
    void applyTime();
    void applySpeed(float x);
    void runLoop(const float* in, float* echo, int n);
    void sweepEchoes(float* echo, int n);

    GlidingDelayLine ring;
    PedalDelayLine sweepLine;
    LFO lfo;
    DelayBPM notes;
    DelayJitter wander{8.82f, 22.05f};

    FiltBiquad inputLowPass;
    FiltBiquad loopFilters[4];
    FiltBiquad eqShelf;
    FiltOnePole echoHighPass;

    AutoBuffer dry, lowPassed, echoes, sweep;

    float feedback = 0.0f;
    float last = 0.0f;
    float gate = 0.0f;
    float gateCoeff = 0.0f;

    float volume = 0.0f, volumeGoal = 0.0f;
    float dryGain = 0.0f, dryGoal = 0.0f;
    float wetGain = 0.0f, wetGoal = 0.0f;
    float eq = 0.0f, eqGoal = 0.0f;
    float sweepDepth = 0.0f, sweepDepthGoal = 0.0f;
    float sweepBase = 0.0f;

    int ratio = 0;
    bool modulationOn = false;
    bool fast = false;
    float syncValue = 0.0f;
};
