/*
 * Adapts the shared PowerampFrame for bass by adding one contour peak to its tone stage ahead of
 * the tubes. applyParameter designs that peak from the contour knob and its switch together and
 * passes the other controls to the frame's setters. The mono and pair tone methods both run the
 * frame's stage first and the contour second, so the two paths must be kept in step.
 */
#include "mivoAmp/mivoPowerampBass.h"

#include "Core/ClearStates.h"
#include "Core/UnitRange.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PowerampTexts.h"

namespace
{
constexpr ParameterRow kMivoPowerampBassParameters[mivoPowerampBass::Count] = {
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::onOff(L"Contour: Push", L"Contour: Normal", SwitchRule::Sided)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"Presence: Modern", L"Presence: Vintage", SwitchRule::Sided)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::onOff(L"Resonate: Push", L"Resonate: Normal", SwitchRule::Sided)},
    {nullptr, 0.5f, law::tenths()},
};

// Slower glides (one step per block, a tenth of the output-gain rate) and
// 6 dB more into the power tubes; the output starts silent and fades in.
constexpr PowerampVoicing kMivoPowerampBassVoicing = {3, false, 0.0005f, 0.0f, true, 6.0f, &kPresenceBass};

// Codes 0 .. 0.002 by their mid-points; anything above is solid state.
PowerTopology mivoPowerampBassTopologyOf(float x)
{
    // The cast needs the first three PowerTopology values to be 0, 1 and 2 in the order of the
    // codes. The table's default of 0.5 is far above the codes and so gives solid state.
    const int k = ampchoice::rangeCodeWide(x, 3);
    return k < 0 ? PowerTopology::SolidState : static_cast<PowerTopology>(k);
}
} // namespace

mivoPowerampBass::mivoPowerampBass() : PowerampFrame(kMivoPowerampBassParameters, Count, kMivoPowerampBassVoicing)
{
    start();
}

void mivoPowerampBass::prepareForRate()
{
    setUpCore();
}

void mivoPowerampBass::applyParameter(int index, float x)
{
    switch (index)
    {
    case Topology: setTopology(mivoPowerampBassTopologyOf(x)); break;
    case PowerTube: selectPowerTube(ampchoice::exactCode(x, kPowerTubeCount)); break;
    case Master: setMaster(clampUnit(x)); break;
    case StageBalance: setStageBalanceKnob(clampUnit(x), 12.0f, -3.5f); break;
    // The contour reads the switch through value(ContourMode) and not from x, so the new switch
    // value must already be stored when this case runs.
    case ContourMode: applyParameter(Contour, value(Contour)); break;
    case Contour:
    {
        // Pushed, the contour sweeps from a 6 dB lift to a 14 dB scoop.
        const float v = clampUnit(x);
        // The normal range is half the pushed one, 3 dB down to -7 dB. Both are flat at v = 0.3,
        // and at v = 0.5 they give -4 dB pushed and -2 dB normal.
        contourGain = value(ContourMode) > 0.5f ? 6.0f - 20.0f * v : 3.0f - 10.0f * v;
        contourPeak.setPK(contourGain, 1200.0f, 0.7f);
        break;
    }
    case Bias: setBiasKnob(clampUnit(x)); break;
    case PresenceMode: setVintageShelf(x < 0.5f); break;
    case Presence: setPresenceKnob(clampUnit(x)); break;
    case ResonanceMode:
        setResonancePush(x > 0.5f);
        applyParameter(Depth, value(Depth));
        break;
    case Depth: setDepthKnob(clampUnit(x)); break;
    default: break;
    }
}

std::wstring mivoPowerampBass::customText(int index, float x)
{
    switch (index)
    {
    case Topology: return powerTopology(mivoPowerampBassTopologyOf(x)).text;
    case PowerTube: return powerTubeText(ampchoice::exactCode(x, kPowerTubeCount), x);
    default: return tenthsText(x);
    }
}

void mivoPowerampBass::toneBeforeTubes(float* out, int n)
{
    // The qualified call runs the frame's own stage; an unqualified one would come back to this
    // override without end.
    PowerampFrame::toneBeforeTubes(out, n);
    contourPeak.process(out, out, n);
}

void mivoPowerampBass::toneBeforeTubesPair(PowerampFrame& other, float* outL, float* outR, int n)
{
    // This instance is the left channel and other the right. The cast is unchecked, so both must
    // be mivoPowerampBass.
    auto& right = static_cast<mivoPowerampBass&>(other);
    PowerampFrame::toneBeforeTubesPair(right, outL, outR, n);
    // The pair call takes an array of filters per channel; here each holds one, and each channel
    // keeps the filter state in its own instance.
    FiltBiquad* const contourL[1] = {&contourPeak};
    FiltBiquad* const contourR[1] = {&right.contourPeak};
    FiltBiquad::processCascadePair(contourL, contourR, 1, outL, outR, outL, outR, n);
}

void mivoPowerampBass::reset()
{
    // The frame does not know of the contour peak, so its state has to be cleared here.
    PowerampFrame::reset();
    clearStates(contourPeak);
}
