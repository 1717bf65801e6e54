/*
 * Runs a high-gain preamp: three fixed filters shape the input, then come the gain knob, the mid
 * and presence controls, a fixed treble cut and a DC blocker. The frame's tube core follows, with
 * two low-passes inserted between its curves, and a second blocker leads into a three-band post
 * EQ. Fixed filters are designed in prepareForRate and knob-driven ones in applyParameter, while
 * the process methods only run them. The single and the paired path must list the same filters in
 * the same order.
 */
#include "mivoAmp/mivoPreampMetal.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Tables/KnobLaws.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PreampTexts.h"

namespace
{
// The four custom rows are the parameters with a case of their own in customText.
constexpr ParameterRow kParameters[mivoPreampMetal::Count] = {
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::plusMinus15Db()},
};

// Stages 4, 5 and 6.
constexpr PreampStageGains kStages[] = {
    {16.0f, 16.0f, 0.0f, 1.0f},
    {24.0f, 24.0f, 0.0f, -2.0f},
    {30.0f, 30.0f, 0.0f, -5.0f},
};
// Two limits split the knob into three ranges, one for each row of kStages.
constexpr double kStageLimits[] = {0.4, 0.6};
constexpr int kFirstStageCount = 4;

// The index picks the gains and, with kFirstStageCount added, the number shown: the start value
// 0.5 lies between the limits, so it gives index 1 and the text for 5 stages.
int stageIndex(float x)
{
    return ampchoice::knobRange(x, kStageLimits, 2);
}

// Shared by applyParameter and customText, so the tube named is found by the same rule as the tube
// selected.
int tubeRow(float x)
{
    return ampchoice::rangeCode(x, kPreampTubeCount);
}

// Runs from 500 to 1000 Hz; the start value 0.5 gives 750 Hz, the same as postMidFrequency's
// initial value.
float postMidHzOf(float x)
{
    return 500.0f * clampUnit(x) + 500.0f;
}
} // namespace

mivoPreampMetal::mivoPreampMetal() : PreampFrame(kParameters, Count, 0.05f)
{
    start();
}

void mivoPreampMetal::prepareForRate()
{
    setUpCore(kGainJCM800);
    // Input voicing: less bass and fizz into the drive, a dip at the low mids.
    fixedLow.setLS(-12.0f, 150.0f, 4.0f);
    fixedMid.setPK(-6.5f, 350.0f, 1.0f);
    fixedHigh.setHS(-8.5f, 3500.0f, 2.0f);
    // Designed with the input voicing but run later, after the gain knob, mid and presence.
    fixedBright.setHS(-3.5f, 3184.0f, 2.0f);
    // Between the curves, at the doubled rate.
    lowPassA.setLP(0.0f, 2308.0f / kOversampling, 0.7f);
    // Both corners are divided because a filter run at a multiple of its design rate has its
    // corner raised by that multiple: at the doubled rate, 2550 Hz is designed as 1275 Hz and
    // lands on 2550 Hz again.
    lowPassB.setLP(0.0f, 2550.0f / kOversampling, 0.7f);
}

void mivoPreampMetal::applyParameter(int index, float x)
{
    switch (index)
    {
    case TubeA: selectTubeA(tubeRow(x)); break;
    case TubeB: selectTubeB(tubeRow(x)); break;
    case Gain: knob.setKnob(clampUnit(x)); break;
    case Mid: mid.setPK(plusMinus15Db(x), 450.0f, 1.6f); break;
    case Presence: presence.setHS(plusMinus15Db(x), 2500.0f, 1.75f); break;
    case Stages: setStages(kStages[stageIndex(x)]); break;
    // Centred on the middle of the knob: 0 gives -6, 0.5 gives 0 and 1 gives 6.
    case Level: setLevel(12.0f * clampUnit(x) - 6.0f); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case LowShelf: lowShelf.setLS(plusMinus15Db(x), 150.0f, 4.0f); break;
    // Uses the frequency last stored by PostMidHz, since one peak design needs both knobs.
    case PostMidGain: postMid.setPK(plusMinus15Db(x), postMidFrequency, 1.0f); break;
    case PostMidHz:
        postMidFrequency = postMidHzOf(x);
        // Redesigns the peak at the new frequency. The stored knob value is passed, not decibels,
        // because the PostMidGain case does the conversion; the frequency must be stored first.
        applyParameter(PostMidGain, value(PostMidGain));
        break;
    case HighShelf: highShelf.setHS(plusMinus15Db(x), 3500.0f, 4.0f); break;
    default: break;
    }
}

std::wstring mivoPreampMetal::customText(int index, float x)
{
    switch (index)
    {
    case TubeA: return preampTubeText(tubeRow(x), tubeA());
    case TubeB: return preampTubeText(tubeRow(x), tubeB());
    case Stages: return preampStageText(stageIndex(x) + kFirstStageCount);
    case PostMidHz: return wstringWithFormat(L"%1.2fHz", static_cast<double>(postMidHzOf(x)));
    default: return tenthsText(x);
    }
}

void mivoPreampMetal::processChannel(float* in, float* out, int n)
{
    beginBlock(n);
    // These three filters work in place, so the caller's input buffer is overwritten; from the
    // knob on, the signal lives in out.
    fixedLow.process(in, in, n);
    fixedMid.process(in, in, n);
    fixedHigh.process(in, in, n);
    knob.process(in, out, n);
    mid.process(out, out, n);
    presence.process(out, out, n);
    fixedBright.process(out, out, n);
    dc1.DCBlockProcess(out, out, n);
    // The callback filters the core's own buffer w between the curves. Its length m is counted at
    // the higher rate, so n must not be used inside.
    runCore(out, n, [this](float* w, int m) {
        lowPassA.process(w, w, m);
        lowPassB.process(w, w, m);
    });
    FiltBiquad* const post[3] = {&lowShelf, &postMid, &highShelf};
    FiltBiquad::processCascadeAfterBlocker(dc3, post, 3, out, out, n);
}

// processChannel's steps on both channels, each recursive one with the two
// channels side by side.
void mivoPreampMetal::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int n)
{
    // The cast is unchecked: other must be a mivoPreampMetal as well.
    auto& right = static_cast<mivoPreampMetal&>(other);
    beginBlock(n);
    right.beginBlock(n);
    FiltBiquad* const fixedL[3] = {&fixedLow, &fixedMid, &fixedHigh};
    FiltBiquad* const fixedR[3] = {&right.fixedLow, &right.fixedMid, &right.fixedHigh};
    FiltBiquad::processCascadePair(fixedL, fixedR, 3, inL, inR, inL, inR, n);
    GainKnob::processPair(knob, right.knob, inL, inR, outL, outR, n);
    FiltBiquad* const toneL[3] = {&mid, &presence, &fixedBright};
    FiltBiquad* const toneR[3] = {&right.mid, &right.presence, &right.fixedBright};
    // Takes the tone filters and dc1 in one call, with the blocker last as in processChannel.
    FiltBiquad::processCascadeBeforeBlockerPair(toneL, toneR, 3, dc1, right.dc1, outL, outR, outL, outR, n);
    FiltBiquad* const lowPassL[2] = {&lowPassA, &lowPassB};
    FiltBiquad* const lowPassR[2] = {&right.lowPassA, &right.lowPassB};
    // The low-passes go in as lists here instead of a callback, so that both channels' sections
    // can run together; their order matches the callback's.
    runCorePairThroughSections(right, outL, outR, n, lowPassL, lowPassR, 2);
    FiltBiquad* const postL[3] = {&lowShelf, &postMid, &highShelf};
    FiltBiquad* const postR[3] = {&right.lowShelf, &right.postMid, &right.highShelf};
    FiltBiquad::processCascadeAfterBlockerPair(dc3, right.dc3, postL, postR, 3, outL, outR, outL, outR, n);
}

void mivoPreampMetal::reset()
{
    PreampFrame::reset();
    // Holds all eleven filters of this class, fixed and knob-driven; a new one must be added, or
    // its tail would sound after a reset.
    clearStates(fixedLow, fixedMid, fixedHigh, fixedBright, lowPassA, lowPassB, mid, presence, lowShelf, postMid,
                highShelf);
}
