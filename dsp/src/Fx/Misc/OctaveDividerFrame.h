#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Tables/Taper.h"

// The analog-style octave-down pedals: a comparator with thresholds that
// follow each half-wave's envelope turns the input into a square, two
// flip-flops divide it by two and four, and the smoothed squares times the
// input plus its envelope become sub-octave voices, low- and high-passed and
// mixed with a low band of the input and the dry signal. A variant names
// which voices it plays and what each knob drives.
class OctaveDividerFrame : public FxBase
{
public:
    // Read-outs for tests.
    float octaveSquare() const { return square; }
    float secondOctaveSign() const { return secondSign; }
    int dividerCount() const { return count; }
    const Taper& dryGain() const { return dryTaper; }
    const Taper& firstVoiceGain() const { return firstTaper; }
    const Taper& secondVoiceGain() const { return secondTaper; }

    // The envelopes restart when a non-finite sample has reached them;
    // finite states survive a power cycle.
    void reset() override;

protected:
    OctaveDividerFrame(const ParameterRow* table, int count, const int* applicationOrder, bool twoVoices);

    void prepareForRate() override;
    void processChannel(float* in, float* out, int n) override;
    // The summed voice, with the low band, before the dry signal joins it.
    virtual void shapeVoice(float* /*voice*/, int /*n*/) {}

    Taper dryTaper, firstTaper, secondTaper;

private:
    void followHalfWaves(const float* x, int n);
    void divide(const float* x, int n);
    void formVoices(const float* x, int n);

    const bool secondVoice;

    float positiveEnvelope = 0.0f, negativeEnvelope = 0.0f, inputEnvelope = 0.0f;
    float trigger = 0.0f, previousTrigger = 0.0f;
    float square = 1.0f, secondSign = 1.0f;
    int count = 0;
    float release = 0.0f, inputRelease = 0.0f, attack = 0.0f, inputAttack = 0.0f;

    AutoBuffer positiveHalf, negativeHalf, octaveSquares, secondSquares, firstVoice, secondVoiceBuffer, lowBand, dry;
    FiltBiquad detector, squareSmoother1, squareSmoother2;
    FiltBiquad voiceLowPass1, voiceLowPass2, voiceHighPass1, voiceHighPass2;
    FiltBiquad lowBandLowPass1, lowBandLowPass2;
};
