/*
 * Runs a clean amplifier preamp as a fixed chain: an optional high shelf on the input, the gain
 * knob, the bright shelves, a DC blocker, the frame's tube core, then a second blocker with two
 * tone shelves. applyParameter turns knob values into filter designs and core settings, which the
 * process methods read on later blocks. The single and the paired path must keep the same steps in
 * the same order, or the sound would depend on which one runs.
 */
#include "mivoAmp/mivoPreampGlassy.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Tables/KnobLaws.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PreampTexts.h"

namespace
{
constexpr ParameterRow kParameters[mivoPreampGlassy::Count] = {
    {nullptr, 0.5f, law::onOff(L"Bright On", L"Bright Off", SwitchRule::Above)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(9.0f, 1.0f)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::linear(9.0f, 1.0f)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.5f, law::plusMinus15Db()},
};

// Above 0.5 one stage, otherwise two.
constexpr PreampStageGains kStages[] = {{-15.0f, -3.0f, 0.0f, 24.0f}, {-3.0f, -3.0f, 0.0f, 16.0f}};
// Exactly 0.5, the start value, gives index 1 and so two stages.
int stageIndex(float x)
{
    return x > 0.5f ? 0 : 1;
}

// Shared by applyParameter and customText, so the text shows the gain the filter gets: 0.5 gives 4
// dB, and 1.5 is held at 8 dB.
float shelfDbOf(float x)
{
    return 8.0f * clampUnit(x);
}

} // namespace

mivoPreampGlassy::mivoPreampGlassy() : PreampFrame(kParameters, Count, 0.5f)
{
    // Called here and not from the base constructor, where virtual calls would not reach this
    // class's overrides and the filters would not exist yet.
    start();
}

void mivoPreampGlassy::prepareForRate()
{
    setUpCore(kGainJCM800);
    brightShelves.design();
}

void mivoPreampGlassy::applyParameter(int index, float x)
{
    switch (index)
    {
    case Bright: bright = x > 0.5f; break;
    case BrightAmount:
        brightDb = shelfDbOf(x);
        // Designed even while the switch is off, so turning it on needs no new design.
        brightAmount.setHS(brightDb, 3500.0f, 2.0f);
        break;
    case TubeA: selectTubeA(ampchoice::exactCode(x, kPreampTubeCount)); break;
    case TubeB:
        selectTubeB(ampchoice::exactCode(x, kPreampTubeCount));
        // Must follow selectTubeB, so that lowCutRange() is read with the new tube in place.
        setInputDcCorner(0.5f * lowCutRange() + 5.0f);
        break;
    case Gain: knob.setKnob(clampUnit(x)); break;
    case Stages: setStages(kStages[stageIndex(x)]); break;
    case Volume:
    {
        // Less drive into the first triode, more level out of the second.
        const float v = clampUnit(x);
        // The first level falls from 3 at v = 0 through -3 at 0.5 to -9 at 1, while the last rises
        // from 0 through 3.5 to 7.
        setLevels(12.0f * (1.0f - v) - 9.0f, 0.0f, 7.0f * v);
        break;
    }
    case Bias: setBiasKnob(clampUnit(x)); break;
    case LowShelf: lowShelf.setLS(plusMinus15Db(x), 150.0f, 4.0f); break;
    case HighShelf: highShelf.setHS(plusMinus15Db(x), 3500.0f, 4.0f); break;
    default: break;
    }
}

std::wstring mivoPreampGlassy::customText(int index, float x)
{
    switch (index)
    {
    // The shelf's own gain, 0 to 8 dB.
    case BrightAmount: return wstringWithFormat(L"%1.2fdB", static_cast<double>(shelfDbOf(x)));
    case TubeA: return preampTubeText(ampchoice::exactCode(x, kPreampTubeCount), tubeA());
    case TubeB: return preampTubeText(ampchoice::exactCode(x, kPreampTubeCount), tubeB());
    case Stages: return preampStageText(stageIndex(x) + 1);
    default: return tenthsText(x);
    }
}

void mivoPreampGlassy::processChannel(float* in, float* out, int n)
{
    // The bright shelf works in place, so the caller's input buffer is overwritten when the switch
    // is on.
    beginBlock(n);
    if (bright)
        brightAmount.process(in, in, n);
    knob.process(in, out, n);
    // Runs in both switch positions and takes the switch as an argument, unlike brightAmount,
    // which is skipped when off.
    brightShelves.process(bright, out, n);
    dc1.DCBlockProcess(out, out, n);
    runCore(out, n);
    FiltBiquad* const post[2] = {&lowShelf, &highShelf};
    FiltBiquad::processCascadeAfterBlocker(dc3, post, 2, out, out, n);
}

// processChannel's steps on both channels, each recursive one with the two
// channels side by side.
void mivoPreampGlassy::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int n)
{
    auto& right = static_cast<mivoPreampGlassy&>(other);
    beginBlock(n);
    right.beginBlock(n);
    // A null entry stands for a channel whose switch is off; each channel follows its own switch.
    FiltBiquad* const amountL[1] = {bright ? &brightAmount : nullptr};
    FiltBiquad* const amountR[1] = {right.bright ? &right.brightAmount : nullptr};
    FiltBiquad::processCascadePair(amountL, amountR, 1, inL, inR, inL, inR, n);
    GainKnob::processPair(knob, right.knob, inL, inR, outL, outR, n);
    PreampBrightShelves::processPairThenBlockers(brightShelves, bright, right.brightShelves, right.bright, dc1,
                                                 right.dc1, outL, outR, n);
    runCorePair(right, outL, outR, n);
    FiltBiquad* const postL[2] = {&lowShelf, &highShelf};
    FiltBiquad* const postR[2] = {&right.lowShelf, &right.highShelf};
    FiltBiquad::processCascadeAfterBlockerPair(dc3, right.dc3, postL, postR, 2, outL, outR, outL, outR, n);
}

void mivoPreampGlassy::reset()
{
    PreampFrame::reset();
    // Lists each filter this class declares; a new one belongs here too, or its old signal would
    // survive a reset.
    clearStates(brightAmount, lowShelf, highShelf, brightShelves);
}
