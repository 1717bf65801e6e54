#pragma once

#include "Common/PairChunkFrame.h"
#include "Core/BlockChunk.h"
#include "Curves/AudioNonLinearCurve.h"
#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Modulation/LFO.h"

// Rotary speaker rack: a drive stage, a crossover into a drum band whose
// level swells with its rotation and a horn band that passes four moving
// taps of a 5 ms line (the Doppler shift) and swells too, then the drum/horn
// balance, a two-band EQ and the dry/wet mix. The speed switch moves the
// rotors between the slow and fast speeds with the acceleration time (one
// and a half times as long when slowing down); the right horn may turn ahead
// of the left by the stereo phase. Both channels' horns hear the mono sum.
class fxRotaryRack : public PairChunkFrame
{
public:
    enum Parameter
    {
        SpeedSwitch,
        Speeds,
        Acceleration,
        Balance,
        Crossover,
        HornSwell,
        StereoPhase,
        Doppler,
        Drive,
        DryWet,
        Eq,
        Count
    };

    fxRotaryRack();
    std::wstring getParameterText(int index, float value) override;
    using FxBase::getParameterText;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // The rotors stop and spin up again; lines cleared.
    void reset() override;

    // Slow and fast speeds of the speeds knob, in Hz.
    static float slowSpeed(float knob);
    static float fastSpeed(float knob);

    // The rotors: the rate the left horn and the drum turn at now, and their targets.
    float hornRateNow() const { return hornSineLeft.rateInUse(); }
    float drumRateNow() const { return drum.rateInUse(); }
    float hornTarget() const { return hornSineLeft.getRate(); }
    float drumTarget() const { return drum.getRate(); }
    int hornLineLength() const { return hornLength; }

    static constexpr float kWetTrim = 0.7079f; // -3 dB
    static constexpr float kDrumSwellDb = 3.0f;
    static constexpr int kTaps = 4;

protected:
    void processPiece(float* const* in, float* const* out, int n, bool stereo) override;
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    std::wstring customText(int index, float x) override;

private:
    void updateTargetRate();
    void restartRotors();
    void runHorn(RingDelayLine& horn, float* x, const float* sine, const float* cosine, int n);

    LFO hornSineLeft, hornCosineLeft, hornSineRight, hornCosineRight, drum;
    AudioNonLinearCurve driveCurve;
    // The drive curve is biased: its offset is taken off far below the
    // guitar's range, one blocker per channel.
    FiltOnePole driveBlockerL, driveBlockerR;
    FiltBiquad crossoverL, crossoverR, lowShelfL, lowShelfR, highShelfL, highShelfR;
    FiltBiquad hornPeakL, hornPeakR, eqLowL, eqLowR, eqHighL, eqHighR;
    RingDelayLine hornL, hornR;
    int hornLength = 0;
    float tapBase[kTaps] = {};
    float slow = 0.0f;
    float fast = 0.0f;
    bool fastOn = false;
    float accelerationMs = 0.0f;
    float drumLevel = 0.0f, hornLevel = 0.0f, dryLevel = 0.0f, wetLevel = 0.0f;
    float drumNow = 0.0f, hornNow = 0.0f, dryNow = 0.0f, wetNow = 0.0f;
    float crossoverHz = 800.0f;
    float hornSwell = 0.0f;
    float excursion = 0.0f;
    float driveGain = 0.0f;
    float driveNow = 0.0f;

    // Work buffers of one piece: main signals, drum bands, the five rotors.
    float x[kMaxChunkSamples] = {}, y[kMaxChunkSamples] = {};
    float drumL[kMaxChunkSamples] = {}, drumR[kMaxChunkSamples] = {};
    float sineL[kMaxChunkSamples] = {}, cosineL[kMaxChunkSamples] = {};
    float sineR[kMaxChunkSamples] = {}, cosineR[kMaxChunkSamples] = {};
    float drumTurn[kMaxChunkSamples] = {};
};
