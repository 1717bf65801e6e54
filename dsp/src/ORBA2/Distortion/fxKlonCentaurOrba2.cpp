/*
 * Turns two smoothed knobs into gains and filters around an oversampled clipper. Knob changes only
 * set targets for gain and treble; each block glides both one step and redesigns the bands before
 * audio passes. The signal is then scaled, equalised, clipped, freed of DC, equalised again and
 * levelled, working in the output buffer after the first step.
 */
#include "ORBA2/Distortion/fxKlonCentaurOrba2.h"
#include "Core/Glide.h"

#include "Core/ClearStates.h"
#include "Core/VectorOps.h"
#include "Curves/SoftKneeClipper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kKlonCentaurOrba2Knobs[fxKlonCentaurOrba2::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

float powerOfTen(float db)
{
    return powf(10.0f, db / 20.0f);
}
} // namespace

KlonVoicing klonVoicing(float g)
{
    // The quartic bends the gain law but keeps its ends: g = 0 gives 0 dB, 0.5 gives about 36 dB
    // and 1 gives 52 dB.
    const double gd = g;
    const double p = -2.461538461538451 * gd * gd * gd * gd + 6.153846153846124 * gd * gd * gd
                     - 5.6923076923076641 * gd * gd + 2.9999999999999898 * gd;
    KlonVoicing v;
    v.gainDb = 52.0f * static_cast<float>(p);
    v.preGain = powerOfTen(v.gainDb);
    // Up to 14 dB the post-gain is the inverse of the pre-gain, so their product is 1. Beyond that
    // it holds at -14 dB (0.1995), which joins without a step.
    v.postGain = v.gainDb > 14.0f ? 0.199526235f : powerOfTen(-v.gainDb);
    v.trim = g > 0.5f ? powerOfTen(-3.0f * static_cast<float>(2.0 * (gd - 0.5))) : 1.0f;
    // Both shelves deepen in a straight line and reach full cut at g = 0.4; g = 0.2 gives -12.5 dB
    // and -10 dB.
    if (gd <= 0.4)
    {
        const float t = 2.5f * g;
        v.shelf3000Db = -25.0f * t;
        v.shelf240Db = -20.0f * t;
    }
    else
    {
        v.shelf3000Db = -25.0f;
        v.shelf240Db = -20.0f;
    }
    if (g > 0.4f)
    {
        // These two bands start where the other shelves stop moving: f runs from 0 at g = 0.4 to 1
        // at g = 1, so g = 0.7 gives -3.75 dB and -6 dB.
        const float f = (g - 0.4f) * 1.6666666f;
        v.shelf350Db = -7.5f * f;
        v.peak16kDb = -12.0f * f;
    }
    else
    {
        v.shelf350Db = -0.0f;
        v.peak16kDb = 0.0f;
    }
    return v;
}

// From t = 0 to 1 the shelf moves from -7.4 dB at 800 Hz to 17.05 dB at 1000 Hz, while its slope
// value falls from 2.25 to 1.75.
KlonTrebleShelf klonTrebleShelf(float t)
{
    return {24.449999f * t - 7.4f, 1000.0f - 200.0f * (1.0f - t),
            static_cast<float>(1.75 + 0.5 * static_cast<double>(1.0f - t))};
}

fxKlonCentaurOrba2::fxKlonCentaurOrba2() : FxBase(kKlonCentaurOrba2Knobs, KnobCount)
{
    output.setType(3);
    start();
}

void fxKlonCentaurOrba2::prepareForRate()
{
    stage.prepareForRate();
    lowPass.setLPF(4500.0f);
    dcBlocker.DCBlockSet(0.997f);
    // The bands follow the rate at once (each block designs them again too).
    updateGainKnob();
    updateTrebleKnob();
}

void fxKlonCentaurOrba2::applyParameter(int index, float x)
{
    if (index == Gain)
        gainTarget = x;
    else if (index == Treble)
        trebleTarget = x;
    else if (index == Output)
        output.setKnob(x);
}

void fxKlonCentaurOrba2::updateGainKnob()
{
    current = klonVoicing(gain);
    shelf3000.setHS(current.shelf3000Db, 3000.0f, 2.0f);
    shelf240.setLS(current.shelf240Db, 240.0f, 2.15f);
    shelf350.setLS(current.shelf350Db, 350.0f, 4.0f);
    peak16k.setPK(current.peak16kDb, 16000.0f, 0.2f);
}

void fxKlonCentaurOrba2::updateTrebleKnob()
{
    const KlonTrebleShelf s = klonTrebleShelf(treble);
    trebleBand.setHS(s.db, s.hz, s.slope4);
}

void fxKlonCentaurOrba2::processChannel(float* in, float* out, int n)
{
    treble = gliderule::InFloat::next(treble, trebleTarget, kGlide);
    updateTrebleKnob();
    gain = gliderule::InFloat::next(gain, gainTarget, kGlide);
    updateGainKnob();

    vops::scale(in, current.preGain, out, n);
    shelf240.process(out, out, n);
    vops::scale(out, kBandTrim, out, n);
    FiltBiquad* before[2] = {&shelf350, &peak16k};
    FiltBiquad::processCascade(before, 2, out, out, n);
    const float post = current.postGain;
    stage.run(out, n, [post](float* w, int m) {
        for (int i = 0; i < m; ++i)
            w[i] = softKneeClip(w[i], post);
    });
    dcBlocker.DCBlockProcess(out, out, n);
    shelf3000.process(out, out, n);
    lowPass.LPF_Process(out, out, n);
    trebleBand.process(out, out, n);
    output.process(out, out, n);
    const float trim = current.trim;
    for (int i = 0; i < n; ++i)
        out[i] = out[i] * trim * kOutputGain;
}

void fxKlonCentaurOrba2::reset()
{
    clearBrokenStates(trebleBand, dcBlocker, lowPass, shelf350, peak16k, shelf240, shelf3000);
}
