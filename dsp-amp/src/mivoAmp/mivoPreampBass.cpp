/*
 * Runs a bass preamp that keeps an untouched copy of its input for blending. The EQ reads the
 * input and writes to the output buffer, and the gain knob, the optional bright peak, a DC
 * blocker, the tube core and a second DC blocker then work on the output in place. The clean input
 * is added last, so no earlier step may write to the input buffer, and input and output must be
 * separate buffers.
 */
#include "mivoAmp/mivoPreampBass.h"

#include "Core/ClearStates.h"
#include "Core/UnitRange.h"
#include "Tables/KnobLaws.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PreampTexts.h"

namespace
{
// Two rows to a line, read left to right in the order of Parameter.
constexpr ParameterRow kParameters[mivoPreampBass::Count] = {
    {nullptr, 0.5f, law::plusMinus15Db()}, {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.5f, law::plusMinus15Db()}, {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.0f, law::custom()},        {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::custom()},        {nullptr, 0.0f, law::onOff(L"Bright On", L"Bright Off", SwitchRule::Above)},
    {nullptr, 0.5f, law::tenths()},        {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},        {nullptr, 0.0f, law::tenths()},
};

// One to four stages, chosen by code; less drive and a gentler make-up than
// the guitar voicings keep a bass's low end intact.
constexpr PreampStageGains kStages[] = {
    {-15.0f, -6.0f, 0.0f, 24.0f},
    {-9.0f, -6.0f, 0.0f, 16.0f},
    {-3.0f, -3.0f, 0.0f, 10.0f},
    {0.0f, 0.0f, 0.0f, 8.0f},
};

// Codes 0, 0.001 and 0.002 by their mid-points; anything above gives 4 stages.
int stageIndex(float x)
{
    // For example, 0.0012 lies nearest 0.001 and gives index 1, the two-stage row, while 0.5
    // matches no code and falls to index 3.
    const int k = ampchoice::rangeCode(x, 3);
    return k < 0 ? 3 : k;
}

} // namespace

mivoPreampBass::mivoPreampBass() : PreampFrame(kParameters, Count, 0.5f)
{
    start();
}

void mivoPreampBass::prepareForRate()
{
    setUpCore(kGainJCM800);
}

void mivoPreampBass::applyParameter(int index, float x)
{
    switch (index)
    {
    case LowShelf: lowShelf.setLS(plusMinus15Db(x), 100.0f, 2.0f); break;
    case LowMid: lowMid.setPK(plusMinus15Db(x), 400.0f, 0.7f); break;
    case HighMid: highMid.setPK(plusMinus15Db(x), 800.0f, 0.7f); break;
    case HighShelf: highShelf.setHS(plusMinus15Db(x), 3500.0f, 2.0f); break;
    case TubeA: selectTubeA(ampchoice::exactCode(x, kPreampTubeCount)); break;
    case TubeB: selectTubeB(ampchoice::exactCode(x, kPreampTubeCount)); break;
    case Stages: setStages(kStages[stageIndex(x)]); break;
    case Bright:
        // Exactly 0.5 counts as off, as in the table's Above rule.
        bright = x > 0.5f;
        // This case alone can turn bright on and it also designs the peak, so the peak never runs
        // without coefficients.
        brightPeak.setPK(6.0f, 925.0f, 1.0f);
        break;
    case Gain: knob.setKnob(clampUnit(x)); break;
    // The range is shifted up, from -3 to 9, so the middle of the knob gives 3 and not 0.
    case Level: setLevel(12.0f * clampUnit(x) - 3.0f); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case CleanBlend: cleanBlend = clampUnit(x); break;
    default: break;
    }
}

std::wstring mivoPreampBass::customText(int index, float x)
{
    switch (index)
    {
    case TubeA: return preampTubeText(ampchoice::exactCode(x, kPreampTubeCount), tubeA());
    case TubeB: return preampTubeText(ampchoice::exactCode(x, kPreampTubeCount), tubeB());
    case Stages: return preampStageText(stageIndex(x) + 1);
    default: return tenthsText(x);
    }
}

namespace
{
// The clean input, blended in after the tubes.
void blendClean(const float* in, float* out, int n, float amount)
{
    // The clean signal is added on top, not crossfaded: with out 0.2, in 0.4 and amount 0.5 the
    // result is 0.4, and amount 0 leaves out as it was.
    for (int i = 0; i < n; ++i)
        out[i] = out[i] + amount * in[i];
}
} // namespace

void mivoPreampBass::processChannel(float* in, float* out, int n)
{
    beginBlock(n);
    // Only this step reads in; the later filters take out, which leaves in intact for blendClean.
    lowShelf.process(in, out, n);
    lowMid.process(out, out, n);
    highMid.process(out, out, n);
    highShelf.process(out, out, n);
    knob.process(out, out, n);
    if (bright)
        brightPeak.process(out, out, n);
    dc1.DCBlockProcess(out, out, n);
    runCore(out, n);
    // The blocker comes before the blend, so it acts on the tube signal and not on the clean
    // input.
    dc3.DCBlockProcess(out, out, n);
    blendClean(in, out, n, cleanBlend);
}

// processChannel's steps on both channels, each recursive one with the two
// channels side by side.
void mivoPreampBass::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int n)
{
    // Unchecked cast: both channels must be mivoPreampBass objects.
    auto& right = static_cast<mivoPreampBass&>(other);
    beginBlock(n);
    right.beginBlock(n);
    FiltBiquad* const eqL[4] = {&lowShelf, &lowMid, &highMid, &highShelf};
    FiltBiquad* const eqR[4] = {&right.lowShelf, &right.lowMid, &right.highMid, &right.highShelf};
    FiltBiquad::processCascadePair(eqL, eqR, 4, inL, inR, outL, outR, n);
    knob.process(outL, outL, n);
    right.knob.process(outR, outR, n);
    // A null entry drops the peak for that channel, matching the if in processChannel.
    FiltBiquad* const brightL[1] = {bright ? &brightPeak : nullptr};
    FiltBiquad* const brightR[1] = {right.bright ? &right.brightPeak : nullptr};
    FiltBiquad::processCascadeBeforeBlockerPair(brightL, brightR, 1, dc1, right.dc1, outL, outR, outL, outR, n);
    runCorePair(right, outL, outR, n);
    FiltOnePole::DCBlockProcessPair(dc3, right.dc3, outL, outR, outL, outR, n);
    // Each side uses its own blend amount.
    blendClean(inL, outL, n, cleanBlend);
    blendClean(inR, outR, n, right.cleanBlend);
}

void mivoPreampBass::reset()
{
    PreampFrame::reset();
    clearStates(lowShelf, lowMid, highMid, highShelf, brightPeak);
}
