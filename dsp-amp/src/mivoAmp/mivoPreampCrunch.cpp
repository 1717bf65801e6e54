/*
 * Runs a crunch preamp that feeds two gain knobs from the same filtered input and averages them.
 * The mix goes through a DC blocker and the tube core, whose second curve can be replaced by a
 * diode curve, then through another DC blocker and two optional tone filters. applyParameter sets
 * the switches and filters that both processing paths read. The treble knob needs a buffer of its
 * own, since out already holds the normal knob's result.
 */
#include "mivoAmp/mivoPreampCrunch.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Tables/KnobLaws.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PreampLaws.h"
#include "mivoAmp/PreampTexts.h"

namespace
{
// With each default at 0.5 the switch rule decides the starting state: Above leaves the high pass
// off, while AtLeast turns the diode on and NonZero turns depth and mid scoop on.
constexpr ParameterRow kParameters[mivoPreampCrunch::Count] = {
    {nullptr, 0.5f, law::onOff(L"High Pass On", L"High Pass Off", SwitchRule::Above)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::onOff(L" On", L" Off", SwitchRule::Above)},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    // Each switch's text follows the test that switches its stage.
    {nullptr, 0.5f, law::onOff(L"Diode On", L"Diode Off", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::onOff(L"Depth On", L"Depth Off", SwitchRule::NonZero)},
    {nullptr, 0.5f, law::plusMinus15Db()},
    {nullptr, 0.5f, law::onOff(L"Mid Scoop On", L"Mid Scoop Off", SwitchRule::NonZero)},
    {nullptr, 0.5f, law::plusMinus15Db()},
};

// Used for both selection and text, so a tube value is decoded the same way in each.
int tubeRow(float x)
{
    return ampchoice::rangeCode(x, kPreampTubeCount);
}

int stageIndex(float x)
{
    return ampchoice::knobRange(x, kPreampStageLimits, 4);
}

// Spans 50 to 200 Hz; 0.5 gives 125, which customText shows as 125.00Hz.
float highPassHz(float x)
{
    return 150.0f * clampUnit(x) + 50.0f;
}

} // namespace

mivoPreampCrunch::mivoPreampCrunch() : PreampFrame(kParameters, Count, 0.1f)
{
    // A soft diode pair: odd-symmetric rational curve of the input's magnitude.
    diodeCurve.setRational(1.0f, 1.0f, 0.0f, 0.25f, -0.070738554f, 0.0011872788f, 0.2602066f, -0.0825595f);
    // Sized ahead of time, so growTo(n) in the processing methods has nothing left to grow for
    // blocks of up to kMaxChunkSamples.
    trebleOut.growTo(kMaxChunkSamples);
    start();
}

void mivoPreampCrunch::prepareForRate()
{
    setUpCore(kGainNormal);
    // The second knob gets its own gain table; setUpCore above is given the one for the normal
    // knob.
    trebleKnob.setKnobRows(kGainTrebel);
    fixedLowShelf.setLS(-7.5f, 150.0f, 4.0f);
}

void mivoPreampCrunch::applyParameter(int index, float x)
{
    switch (index)
    {
    case HighPassOn: highPassOn = x > 0.5f; break;
    // Designed whether or not the high pass is on, so the switch can take effect without a
    // redesign.
    case HighPassHz: highPass.setHP(0.0f, highPassHz(x), 1.0f); break;
    case TrebleGain: trebleKnob.setKnob(clampUnit(x)); break;
    case NormalGain: knob.setKnob(clampUnit(x)); break;
    case TubeA: selectTubeA(tubeRow(x)); break;
    case TubeB: selectTubeB(tubeRow(x)); break;
    case Stages: setStages(kPreampStages[stageIndex(x)]); break;
    case Level: setLevel(12.0f * clampUnit(x) - 6.0f); break;
    case DiodeOn: diode = x >= 0.5f; break;
    case DiodeDrive:
        // The knob changes only the gain into the curve; the curve's shape is fixed in the
        // constructor.
        diodeGain = preamplaw::diodePreGain(clampUnit(x));
        diodeCurve.setPreGain(diodeGain);
        break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case DepthOn: depthOn = x != 0.0f; break;
    case Depth: depthShelf.setLS(plusMinus15Db(x), 150.0f, 4.0f); break;
    case MidScoopOn: scoopOn = x != 0.0f; break;
    case MidScoop: midScoop.setPK(plusMinus15Db(x), 700.0f, 1.0f); break;
    default: break;
    }
}

std::wstring mivoPreampCrunch::customText(int index, float x)
{
    switch (index)
    {
    case HighPassHz: return wstringWithFormat(L"%1.2fHz", static_cast<double>(highPassHz(x)));
    case TubeA: return preampTubeText(tubeRow(x), tubeA());
    case TubeB: return preampTubeText(tubeRow(x), tubeB());
    case Stages: return preampStageText(stageIndex(x) + 1);
    default: return tenthsText(x);
    }
}

// The second stage switches between two curves; their scalar forms keep no
// per-length buffers, so switching never allocates.
void mivoPreampCrunch::secondStage(float* w, int m)
{
    if (diode)
        diodeCurve.rationalProcess(w, w, m);
    else
        core.secondCurve.poly4BiasProcess(w, w, m);
}

void mivoPreampCrunch::processChannel(float* in, float* out, int n)
{
    beginBlock(n);
    float* treble = trebleOut.growTo(n);
    if (highPassOn)
        highPass.process(in, in, n);
    // Must run before the two knobs, as both take their input from in. The filtering is done in
    // place and overwrites the caller's buffer.
    fixedLowShelf.process(in, in, n);
    // Writes to out and not to in, because the treble knob still has to read the same input on the
    // next line.
    knob.process(in, out, n);
    trebleKnob.process(in, treble, n);
    // The average keeps the mix at the level of a single path: 0.6 and 0.2 give 0.4.
    for (int i = 0; i < n; ++i)
        out[i] = (out[i] + treble[i]) * 0.5f;
    dc1.DCBlockProcess(out, out, n);
    // The first callback is the step between the curves, left empty here; the second takes the
    // place of the core's own second curve.
    runCore(out, n, [](float*, int) {}, [this](float* w, int m) { secondStage(w, m); });
    dc3.DCBlockProcess(out, out, n);
    if (depthOn)
        depthShelf.process(out, out, n);
    if (scoopOn)
        midScoop.process(out, out, n);
}

// processChannel's steps on both channels, each recursive one with the two
// channels side by side.
void mivoPreampCrunch::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int n)
{
    // Unchecked cast: other must be a mivoPreampCrunch.
    auto& right = static_cast<mivoPreampCrunch&>(other);
    beginBlock(n);
    right.beginBlock(n);
    // One scratch buffer per channel, since both treble signals have to exist at the same time
    // before the mix.
    float* trebleL = trebleOut.growTo(n);
    float* trebleR = right.trebleOut.growTo(n);
    FiltBiquad* const inputL[2] = {highPassOn ? &highPass : nullptr, &fixedLowShelf};
    FiltBiquad* const inputR[2] = {right.highPassOn ? &right.highPass : nullptr, &right.fixedLowShelf};
    FiltBiquad::processCascadePair(inputL, inputR, 2, inL, inR, inL, inR, n);
    GainKnob::processPair(knob, right.knob, inL, inR, outL, outR, n);
    GainKnob::processPair(trebleKnob, right.trebleKnob, inL, inR, trebleL, trebleR, n);
    for (int i = 0; i < n; ++i)
        outL[i] = (outL[i] + trebleL[i]) * 0.5f;
    for (int i = 0; i < n; ++i)
        outR[i] = (outR[i] + trebleR[i]) * 0.5f;
    FiltOnePole::DCBlockProcessPair(dc1, right.dc1, outL, outR, outL, outR, n);
    runCorePair(
        right, outL, outR, n, [](float*, float*, int) {},
        [&](float* wL, float* wR, int m) {
            // Each side calls its own secondStage, so its own diode switch, drive and tube curve
            // apply.
            secondStage(wL, m);
            right.secondStage(wR, m);
        });
    // Same order as the mono path, depth before scoop, with null for a filter that is off.
    FiltBiquad* const postL[2] = {depthOn ? &depthShelf : nullptr, scoopOn ? &midScoop : nullptr};
    FiltBiquad* const postR[2] = {right.depthOn ? &right.depthShelf : nullptr, right.scoopOn ? &right.midScoop : nullptr};
    FiltBiquad::processCascadeAfterBlockerPair(dc3, right.dc3, postL, postR, 2, outL, outR, outL, outR, n);
}

void mivoPreampCrunch::reset()
{
    PreampFrame::reset();
    // trebleKnob is listed because this class owns it, unlike the base's knob. trebleOut needs no
    // clearing, as each block fills it before reading it.
    clearStates(trebleKnob, highPass, fixedLowShelf, depthShelf, midScoop);
}
