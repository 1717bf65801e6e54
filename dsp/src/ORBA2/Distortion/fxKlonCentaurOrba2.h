#pragma once

#include "Common/Distortion/OversampledCurveStage.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"
#include "Tables/Taper.h"

// What one smoothed gain value g sets in the Klon remodel.
struct KlonVoicing
{
    float gainDb; // G, 0..52 dB
    float preGain, postGain, trim;
    float shelf3000Db, shelf240Db, shelf350Db, peak16kDb;
};
KlonVoicing klonVoicing(float g);
// The treble shelf's gain, corner and slope for the smoothed treble t.
struct KlonTrebleShelf
{
    float db, hz, slope4;
};
KlonTrebleShelf klonTrebleShelf(float t);

// The Klon Centaur remodel: one smoothed gain sets the pre-gain, the level
// compensation, an output trim and four bands around a soft-knee clipper at
// twice the rate; the treble shelf follows a smoothed treble. Both move 1 %
// of the way to their knobs per block (so settling follows the block length)
// and a new instance fades its gain in from 0.
class fxKlonCentaurOrba2 : public FxBase
{
public:
    enum Knob
    {
        Gain,
        Treble,
        Output,
        KnobCount
    };

    fxKlonCentaurOrba2();

    // Finite states survive a power cycle; a state a non-finite sample has broken is cleared.
    void reset() override;

    float smoothedGain() const { return gain; }
    float smoothedTreble() const { return treble; }
    const KlonVoicing& voicing() const { return current; }
    const FiltBiquad& trebleShelf() const { return trebleBand; }

    static constexpr float kBandTrim = 0.944061f;
    static constexpr float kOutputGain = 4.91f;
    static constexpr float kGlide = 0.01f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int n) override;

private:
    void updateGainKnob();
    void updateTrebleKnob();

    Taper output;
    OversampledCurveStage stage;
    FiltBiquad trebleBand;
    float treble = 0.5f, trebleTarget = 0.5f;
    float gain = 0.0f, gainTarget = 0.0f;
    FiltOnePole dcBlocker, lowPass;
    FiltBiquad shelf350, peak16k, shelf240, shelf3000;
    KlonVoicing current = {0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};
