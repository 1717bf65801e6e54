/*
 * Runs a two-triode blues preamp whose coupling filters sit between the two tube curves. Gain, the
 * bright shelf and a DC blocker come before the core; a second DC blocker, two peaks and an
 * optional boost pair come after it. Some parameters depend on each other, so applyParameter calls
 * itself or reads a stored value to keep the filters in step. The paired path repeats the mono
 * order with switched-off filters passed as null.
 */
#include "mivoAmp/mivoPreampBlues.h"

#include "Core/ClearStates.h"
#include "Core/UnitRange.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PreampTexts.h"

namespace
{
constexpr ParameterRow kParameters[mivoPreampBlues::Count] = {
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::onOff(L"Boost", L"Normal", SwitchRule::AtLeast)},
    {nullptr, 0.0f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.0f, law::onOff(L"On", L"Off", SwitchRule::AtLeast)},
};

// The coupling capacitor between the triodes: a small one thins the bass and
// lifts the highs, a large one does the opposite. Shelves as heard (Hz, dB).
struct CouplingCapacitor
{
    // Also the text customText shows for the Coupling parameter.
    const wchar_t* name;
    float lowDb, lowHz;
    float highDb;
};
// The order is fixed by couplingIndex and by the index that couplingCapacitor() reports.
constexpr CouplingCapacitor kCoupling[] = {
    {L"500pf", -6.0f, 300.0f, 3.0f},
    {L"0.022uf", -3.0f, 100.0f, 0.0f},
    {L"0.047uf", 0.0f, 100.0f, -3.0f},
    {L"0.1uf", 3.0f, 300.0f, -6.0f},
};
// One corner serves all four capacitors, so the table stores just the gain of the high shelf.
constexpr float kCouplingHighHz = 1200.0f;

// The first three values pick their capacitor, anything else the largest.
int couplingIndex(float x)
{
    const int k = ampchoice::exactCode(x, 3);
    return k < 0 ? 3 : k;
}

// Row 0 is the one-stage setting and row 1 the two-stage one; the second drives harder and has
// less make-up.
constexpr PreampStageGains kStages[] = {{-3.0f, -3.0f, 0.0f, 16.0f}, {6.0f, 6.0f, 0.0f, 5.0f}};
int stageIndex(float x)
{
    return x < 0.5f ? 0 : 1;
}

// Centred on the knob: 0 gives -8 dB, 0.25 gives -4, 0.5 is flat and 1 gives 8.
float peakDb(float x)
{
    return 16.0f * clampUnit(x) - 8.0f;
}
} // namespace

mivoPreampBlues::mivoPreampBlues() : PreampFrame(kParameters, Count, 0.5f)
{
    start();
}

void mivoPreampBlues::prepareForRate()
{
    setUpCore(kGainJCM800);
    // The boost pair has fixed settings, so it is designed per rate and BoostFilters only flips a
    // flag.
    boostPeak.setPK(3.5f, 150.0f, 0.7f);
    boostShelf.setHS(4.0f, 2500.0f, 2.5f);
}

void mivoPreampBlues::applyParameter(int index, float x)
{
    switch (index)
    {
    case Gain: knob.setKnob(clampUnit(x)); break;
    case TubeA: selectTubeA(ampchoice::exactCode(x, kPreampTubeCount)); break;
    case TubeB:
        selectTubeB(ampchoice::exactCode(x, kPreampTubeCount));
        // This voicing has no low-cut knob, so the corner sits at half the travel plus 5 Hz. It is
        // set after the tube is selected because the travel follows the tube; a range of 100 would
        // give 55 Hz.
        setInputDcCorner(0.5f * lowCutRange() + 5.0f);
        break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case Coupling:
    {
        coupling = couplingIndex(x);
        const CouplingCapacitor& c = kCoupling[coupling];
        // Between the curves, at the doubled rate.
        couplingLow.setLS(c.lowDb, c.lowHz / kOversampling, 0.7f);
        // Dividing by the oversampling factor makes up for a design against the base rate: 1200 Hz
        // is designed as 600 and is heard at 1200 when the filter runs twice as fast.
        couplingHigh.setHS(c.highDb, kCouplingHighHz / kOversampling, 0.7f);
        break;
    }
    // The mode keeps no state of its own. It re-applies the stored amount, and that case reads the
    // mode through value(), so the new mode must already be stored by then.
    case BrightMode: applyParameter(BrightAmount, value(BrightAmount)); break;
    case BrightAmount:
        // At an amount of 0.4 the shelf is 6 dB with the boost mode on and 2.4 dB with it off.
        brightDb = (value(BrightMode) >= 0.5f ? 15.0f : 6.0f) * clampUnit(x);
        brightShelf.setHS(brightDb, 1000.0f, 0.7f);
        break;
    case Stages: setStages(kStages[stageIndex(x)]); break;
    case Level: setLevel(12.0f * clampUnit(x) - 6.0f); break;
    case LowPeak: lowPeak.setPK(peakDb(x), 135.0f, 0.7f); break;
    case HighPeak: highPeak.setPK(peakDb(x), 2750.0f, 0.7f); break;
    case BoostFilters: boostOn = x >= 0.5f; break;
    default: break;
    }
}

std::wstring mivoPreampBlues::customText(int index, float x)
{
    switch (index)
    {
    case TubeA: return preampTubeText(ampchoice::exactCode(x, kPreampTubeCount), tubeA());
    case TubeB: return preampTubeText(ampchoice::exactCode(x, kPreampTubeCount), tubeB());
    case Coupling: return kCoupling[couplingIndex(x)].name;
    case Stages: return preampStageText(stageIndex(x) + 1);
    default: return tenthsText(x);
    }
}

void mivoPreampBlues::processChannel(float* in, float* out, int n)
{
    beginBlock(n);
    knob.process(in, out, n);
    brightShelf.process(out, out, n);
    dc1.DCBlockProcess(out, out, n);
    // Runs between the two tube curves on the core's oversampled buffer, hence w and m and the
    // halved corners set in applyParameter.
    runCore(out, n, [this](float* w, int m) {
        couplingLow.process(w, w, m);
        couplingHigh.process(w, w, m);
    });
    FiltBiquad* const peaks[2] = {&highPeak, &lowPeak};
    FiltBiquad::processCascadeAfterBlocker(dc3, peaks, 2, out, out, n);
    // While the switch is off the boost filters are not run, so their states stand still until it
    // is on again.
    if (boostOn)
    {
        boostPeak.process(out, out, n);
        boostShelf.process(out, out, n);
    }
}

// processChannel's steps on both channels, each recursive one with the two
// channels side by side.
void mivoPreampBlues::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int n)
{
    // Unchecked cast: other must be a mivoPreampBlues too.
    auto& right = static_cast<mivoPreampBlues&>(other);
    beginBlock(n);
    right.beginBlock(n);
    GainKnob::processPair(knob, right.knob, inL, inR, outL, outR, n);
    FiltBiquad* const brightL[1] = {&brightShelf};
    FiltBiquad* const brightR[1] = {&right.brightShelf};
    FiltBiquad::processCascadeBeforeBlockerPair(brightL, brightR, 1, dc1, right.dc1, outL, outR, outL, outR, n);
    FiltBiquad* const couplingL[2] = {&couplingLow, &couplingHigh};
    FiltBiquad* const couplingR[2] = {&right.couplingLow, &right.couplingHigh};
    runCorePairThroughSections(right, outL, outR, n, couplingL, couplingR, 2);
    // The boost pair joins the peaks in one cascade, in the same order as the mono path, with null
    // for each filter switched off.
    FiltBiquad* const peaksL[4] = {&highPeak, &lowPeak, boostOn ? &boostPeak : nullptr,
                                   boostOn ? &boostShelf : nullptr};
    FiltBiquad* const peaksR[4] = {&right.highPeak, &right.lowPeak, right.boostOn ? &right.boostPeak : nullptr,
                                   right.boostOn ? &right.boostShelf : nullptr};
    FiltBiquad::processCascadeAfterBlockerPair(dc3, right.dc3, peaksL, peaksR, 4, outL, outR, outL, outR, n);
}

void mivoPreampBlues::reset()
{
    PreampFrame::reset();
    // Has to list each filter of this class, including the boost pair, or old signal would ring on
    // after a reset.
    clearStates(brightShelf, couplingLow, couplingHigh, lowPeak, highPeak, boostPeak, boostShelf);
}
