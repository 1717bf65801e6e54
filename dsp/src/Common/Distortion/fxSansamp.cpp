/*
 * Colours a signal through one fixed chain, with two generations that differ in the curve stage
 * and in how blend and level move. The constructors load the curve, prepareForRate designs the
 * fixed filters, applyParameter takes in the knobs and processChannel runs the chain. Each goal
 * field holds what a knob asks for, and its partner (levelGain, blendAmount) what is sounding: the
 * first generation keeps the two equal, the second closes the gap sample by sample.
 */
#include "Common/Distortion/fxSansamp.h"

#include "Common/Distortion/ToneKnobTables.h"
#include "Core/ClearStates.h"
#include "Core/Glide.h"

namespace
{
constexpr ParameterRow kSansampKnobs[fxSansamp::KnobCount] = {
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.6f, law::tenths()}, {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()}, {nullptr, 0.6f, law::tenths()}, {nullptr, 0.4f, law::tenths()},
};

constexpr int kSansampTonestack = 9;
constexpr int kTypeOneTaper = 1;
constexpr float kToneMiddle = 0.5f;
} // namespace

fxSansamp::fxSansamp() : FxBase(kSansampKnobs, KnobCount)
{
    curve.setShape(kSansampCurve);
    drive.setType(kTypeOneTaper);
    start();
}

fxSansamp::fxSansamp(SecondGeneration) : FxBase(kSansampKnobs, KnobCount), secondGeneration(true)
{
    loadRationalShape(twoFilterCurve, kSansampCurve);
    drive.setType(kTypeOneTaper);
}

void fxSansamp::prepareForRate()
{
    if (secondGeneration)
        twoFilterStage.prepareForRate();
    else
        curve.prepareForRate();
    dcBlocker.DCBlockSet(0.998f);
    tonestack.setType(kSansampTonestack);
    presence.setKnobTables(kPresenceSansamp);
    inputHighPass.setHPF(72.0f);
    sections[InputShelf].setLS(-10.0f, 300.0f, 4.0f);
    sections[BandPass].setBP(0.0f, 716.0f, 1.0f);
    sections[OutputShelf].setLS(16.0f, 300.0f, 4.0f);
    sections[LowPassA].setLP(0.0f, 2224.0f, 1.0f);
    sections[LowPassB].setLP(0.0f, 2800.0f, 0.7f);
    sections[Peak].setPK(-10.8f, 424.0f, 0.53f);
    outputHighPass.setHPF(60.0f);
}

void fxSansamp::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level:
        // Unity gain sits at 0.5, and the default 0.6 gives 1.2. The second generation leaves
        // levelGain alone here, so that blendAndLevel can glide it.
        levelGoal = 2.0f * x;
        if (!secondGeneration)
            levelGain = levelGoal;
        break;
    case Blend:
        blendGoal = x;
        if (!secondGeneration)
            blendAmount = blendGoal;
        break;
    // The stack takes all its controls in one call, so a move of either knob reads both back
    // through value().
    case Treble:
    case Bass: tonestack.setKnobs(value(Bass), kToneMiddle, value(Treble)); break;
    case Drive: drive.setKnob(x); break;
    case Presence: presence.setKnob(x); break;
    default: break;
    }
}

void fxSansamp::processChannel(float* in, float* out, int n)
{
    inputHighPass.HPF_Process(in, out, n);
    FiltBiquad* before[] = {&sections[InputShelf], &sections[BandPass]};
    FiltBiquad::processCascade(before, 2, out, out, n);
    presence.process(out, out, n);
    drive.process(out, out, n);
    runCurve(out, n);
    dcBlocker.DCBlockProcess(out, out, n);
    // The clean input joins ahead of the later filters and the tone stack, so even a Blend of 1
    // still carries some of it.
    for (int i = 0; i < n; ++i)
        out[i] += in[i];
    FiltBiquad* after[] = {&sections[OutputShelf], &sections[LowPassA], &sections[LowPassB], &sections[Peak]};
    FiltBiquad::processCascade(after, 4, out, out, n);
    tonestack.process(out, out, n);
    blendAndLevel(in, out, n);
}

void fxSansamp::runCurve(float* io, int n)
{
    if (secondGeneration)
        twoFilterStage.run(io, n, [this](float* w, int m) { twoFilterCurve.vDSP_rationalProcess(w, w, m); });
    else
        curve.process(io, n);
}

void fxSansamp::blendAndLevel(const float* in, float* out, int n)
{
    if (secondGeneration)
    {
        for (int i = 0; i < n; ++i)
        {
            // Each sample covers 1 % of the remaining distance: from 0 toward 0.6 the blend goes
            // 0.006, then 0.01194.
            blendAmount = gliderule::InDouble::next(blendAmount, blendGoal, 0.01);
            out[i] = blendAmount * out[i] + (1.0f - blendAmount) * in[i];
        }
        // Filtering after the blend takes the lows out of the dry share too; it works on whole
        // blocks, hence separate loops for blend and level.
        outputHighPass.HPF_Process(out, out, n);
        for (int i = 0; i < n; ++i)
        {
            levelGain = gliderule::InDouble::next(levelGain, levelGoal, 0.01);
            out[i] *= levelGain;
        }
        return;
    }
    const float wet = blendAmount;
    const float dry = 1.0f - blendAmount;
    for (int i = 0; i < n; ++i)
        out[i] = wet * out[i] + dry * in[i];
    outputHighPass.HPF_Process(out, out, n);
    const float level = levelGain;
    for (int i = 0; i < n; ++i)
        out[i] *= level;
}

void fxSansamp::reset()
{
    // The blend and level positions are left out, so a reset does not restart their glide.
    clearStates(presence, tonestack, curve, twoFilterStage, inputHighPass, dcBlocker, outputHighPass, sections);
}
