/*
 * Runs a configurable tube preamp over one channel or a pair. The signal passes the pre-EQ, the
 * gain knob, the bright shelves and a DC blocker, then the tube core with the high cut inside it,
 * and last a second DC blocker and the post-EQ. applyParameter redesigns filters and sets flags as
 * knobs move, and the processing methods read those flags at the start of a block or as they go.
 * The mono and the paired path must keep the same order of steps to sound alike.
 */
#include "mivoAmp/mivoPreamp.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Tables/KnobLaws.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PreampLaws.h"
#include "mivoAmp/PreampTexts.h"

namespace
{
// An EQ band is on for any value but 0, and says so.
constexpr ParameterLaw kFilterSwitch = law::onOff(L"Filter On", L"Filter Off", SwitchRule::NonZero);

// Rows are matched to Parameter by position, so a row and its enumerator have to move together.
// The custom rows get their text from customText.
constexpr ParameterRow kParameters[mivoPreamp::Count] = {
    {nullptr, 0.0f, kFilterSwitch},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.0f, kFilterSwitch},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.0f, kFilterSwitch},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    // The +3.5 dB shelf runs above 0.4; the text follows the shelf.
    {nullptr, 0.0f, law::onOff(L"Bright On", L"Bright Off", SwitchRule::Above, 0.4f)},
    {nullptr, 0.0f, law::linear(1.0f, 0.0f, L"", 3)},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.0f, kFilterSwitch},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.0f, kFilterSwitch},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.0f, kFilterSwitch},
    {nullptr, 0.5f, law::plusMinus15Db()},
};

// Zero-based index into kPreampStages, shared by applyParameter and customText so that the count
// in the text is the one in use; the text adds 1.
int stageIndex(float x)
{
    return ampchoice::knobRange(x, kPreampStageLimits, 4);
}
} // namespace

mivoPreamp::mivoPreamp() : PreampFrame(kParameters, Count, 0.5f)
{
    start();
}

void mivoPreamp::prepareForRate()
{
    setUpCore(kGainJCM800);
    // The bright shelves have no knob, only a switch, so they are designed here once per rate and
    // not in applyParameter.
    brightShelves.design();
}

void mivoPreamp::applyParameter(int index, float x)
{
    switch (index)
    {
    case PreLowOn: enabled[0] = x != 0.0f; break;
    case PreMidOn: enabled[1] = x != 0.0f; break;
    case PreHighOn: enabled[2] = x != 0.0f; break;
    case PostLowOn: enabled[3] = x != 0.0f; break;
    case PostMidOn: enabled[4] = x != 0.0f; break;
    case PostHighOn: enabled[5] = x != 0.0f; break;
    // A band's gain is designed even while the band is off, so switching it on picks up the latest
    // setting at once.
    case PreLowGain: preLow.setLS(plusMinus15Db(x), 150.0f, 4.0f); break;
    case PreMidGain: preMid.setPK(plusMinus15Db(x), 350.0f, 1.0f); break;
    case PreHighGain: preHigh.setHS(plusMinus15Db(x), 3500.0f, 2.0f); break;
    case PostLowGain: postLow.setLS(plusMinus15Db(x), 150.0f, 4.0f); break;
    case PostMidGain: postMid.setPK(plusMinus15Db(x), 700.0f, 1.0f); break;
    case PostHighGain: postHigh.setHS(plusMinus15Db(x), 3500.0f, 2.0f); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case Bright: bright = x > 0.4f; break;
    case TubeA: selectTubeA(ampchoice::exactCode(x, kPreampTubeCount)); break;
    case TubeB:
        // The tube has to change first, because the LowCut case below reads lowCutRange() for the
        // tube now selected.
        selectTubeB(ampchoice::exactCode(x, kPreampTubeCount));
        // The low cut's travel follows the tube.
        applyParameter(LowCut, value(LowCut));
        break;
    case Gain: knob.setKnob(clampUnit(x)); break;
    case Stages: setStages(kPreampStages[stageIndex(x)]); break;
    case Level: setLevel(12.0f * clampUnit(x) - 6.0f); break;
    // The knob starts at a corner of 5 Hz and adds up to lowCutRange(), so the input never loses
    // its DC cut entirely.
    case LowCut: setInputDcCorner(lowCutRange() * clampUnit(x) + 5.0f); break;
    case HighCut:
        highCut = preamplaw::highCutHz(clampUnit(x));
        // The two sections run at the doubled rate: half the corner against the base rate.
        lp1.setLP(0.0f, highCut / kOversampling, 0.7f);
        // Same corner and Q as lp1: the two second-order sections in series make the fourth-order
        // slope, so they must be set together.
        lp2.setLP(0.0f, highCut / kOversampling, 0.7f);
        break;
    default: break;
    }
}

std::wstring mivoPreamp::customText(int index, float x)
{
    switch (index)
    {
    case TubeA: return preampTubeText(ampchoice::exactCode(x, kPreampTubeCount), tubeA());
    case TubeB: return preampTubeText(ampchoice::exactCode(x, kPreampTubeCount), tubeB());
    case Stages: return preampStageText(stageIndex(x) + 1);
    case LowCut:
        return wstringWithFormat(L"Low Cutoff: %1.1fHz", static_cast<double>(lowCutRange() * clampUnit(x) + 5.0f));
    case HighCut:
        // Worked out from x and not from the stored highCut, so the text fits the value passed in.
        return wstringWithFormat(L"High Cutoff: %1.1fHz", static_cast<double>(preamplaw::highCutHz(clampUnit(x))));
    default: return tenthsText(x);
    }
}

// Builds the filter lists from the switches as they stand now. With just the pre-EQ mid on, pre is
// {null, &preMid, null}; the cascades skip the null entries.
mivoPreamp::Bands mivoPreamp::liveBands()
{
    auto live = [this](int band, FiltBiquad& f) { return enabled[band] ? &f : nullptr; };
    return {{live(0, preLow), live(1, preMid), live(2, preHigh)},
            {live(3, postLow), live(4, postMid), live(5, postHigh)}};
}

void mivoPreamp::processChannel(float* in, float* out, int n)
{
    beginBlock(n);
    const Bands bands = liveBands();
    // The pre-EQ works in place, so the caller's input buffer is overwritten.
    FiltBiquad::processCascade(bands.pre, 3, in, in, n);
    knob.process(in, out, n);
    brightShelves.process(bright, out, n);
    dc1.DCBlockProcess(out, out, n);
    // The core calls back with its own buffer and length m at the doubled rate; the high cut must
    // use those, not out and n.
    runCore(out, n, [this](float* w, int m) {
        FiltBiquad* const highCuts[2] = {&lp1, &lp2};
        FiltBiquad::processCascade(highCuts, 2, w, w, m);
    });
    FiltBiquad::processCascadeAfterBlocker(dc3, bands.post, 3, out, out, n);
}

// processChannel's steps on both channels, each recursive one with the two
// channels side by side.
void mivoPreamp::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int n)
{
    // The cast is unchecked: other has to be a mivoPreamp as well.
    auto& right = static_cast<mivoPreamp&>(other);
    beginBlock(n);
    right.beginBlock(n);
    const Bands left = liveBands();
    // Each channel brings its own switches, so a band may run on one side and be left out on the
    // other.
    const Bands rightBands = right.liveBands();
    FiltBiquad::processCascadePair(left.pre, rightBands.pre, 3, inL, inR, inL, inR, n);
    GainKnob::processPair(knob, right.knob, inL, inR, outL, outR, n);
    PreampBrightShelves::processPairThenBlockers(brightShelves, bright, right.brightShelves, right.bright, dc1,
                                                 right.dc1, outL, outR, n);
    FiltBiquad* const highCutsL[2] = {&lp1, &lp2};
    FiltBiquad* const highCutsR[2] = {&right.lp1, &right.lp2};
    runCorePairThroughSections(right, outL, outR, n, highCutsL, highCutsR, 2);
    FiltBiquad::processCascadeAfterBlockerPair(dc3, right.dc3, left.post, rightBands.post, 3, outL, outR, outL, outR,
                                               n);
}

void mivoPreamp::reset()
{
    // The base resets what it owns; the list below covers the filters declared in this class, and
    // a new one has to be added to it.
    PreampFrame::reset();
    clearStates(preLow, preMid, preHigh, postLow, postMid, postHigh, lp1, lp2, brightShelves);
}
