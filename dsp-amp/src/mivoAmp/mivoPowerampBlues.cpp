/*
 * Adapts the shared PowerampFrame with five filters of its own: a bright shelf and a switched
 * Tweed peak before the tubes, then two sag shelves and a high cut after the peaks. applyParameter
 * designs the four shelves from their knobs and codes, while the Tweed peak has a fixed design
 * made in prepareForRate. The tone methods then run these filters in place on the block.
 */
#include "mivoAmp/mivoPowerampBlues.h"

#include "Core/ClearStates.h"
#include "Core/UnitRange.h"
#include "mivoAmp/AmpChoices.h"
#include "mivoAmp/PowerampTexts.h"

namespace
{
constexpr ParameterRow kMivoPowerampBluesParameters[mivoPowerampBlues::Count] = {
    {nullptr, 0.5f, law::onOff(L"Topology: Push Pull", L"Topology: Split Load", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::linear(10.0f, 1.0f)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"Presence: Open", L"Presence: Focus", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::onOff(L"Tweed", L"Normal", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::onOff(L"Shift", L"Normal", SwitchRule::AtLeast)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
};

constexpr PowerampVoicing kMivoPowerampBluesVoicing = {6, true, 0.005f, 0.4f, true, 0.0f, nullptr};

// Sag voicing: how the supply's sag colours the tone, shelves as heard.
struct SagVoicingShelves
{
    const wchar_t* text;
    // Only the low shelf's frequency varies by voicing; applyParameter fixes the high one at 1200
    // Hz.
    float lowDb, lowHz, highDb;
};
// Rows stand in code order, because sagIndex and customText both use the code as the row index.
// SAG must stay at index 2, the fallback in sagIndex.
constexpr SagVoicingShelves kSag[] = {
    {L"FAST", 0.0f, 300.0f, 3.0f},
    {L"NORMAL", 0.0f, 100.0f, 0.0f},
    {L"SAG", 3.0f, 300.0f, -3.0f},
};

// The first two codes pick their voicing; any other value sags.
int sagIndex(float x)
{
    const int k = ampchoice::exactCode(x, 2);
    return k < 0 ? 2 : k;
}

// Five triodes; any value but the first four codes selects the last.
int mivoPowerampBluesDriverRowOf(float x)
{
    const int k = ampchoice::exactCode(x, 4);
    return k < 0 ? 4 : k;
}
} // namespace

mivoPowerampBlues::mivoPowerampBlues() : PowerampFrame(kMivoPowerampBluesParameters, Count, kMivoPowerampBluesVoicing)
{
    start();
}

void mivoPowerampBlues::prepareForRate()
{
    setUpCore();
    // The Tweed switch only sets a flag, so this is the one place where the peak gets its
    // coefficients.
    tweedPeak.setPK(6.0f, 400.0f, 0.7f);
}

void mivoPowerampBlues::applyParameter(int index, float x)
{
    switch (index)
    {
    case Topology: setTopology(x < 0.5f ? PowerTopology::SplitLoad : PowerTopology::PushPull); break;
    case PowerTube: selectPowerTube(ampchoice::exactCode(x, kPowerTubeCount)); break;
    case DriverTube: selectDriverTube(mivoPowerampBluesDriverRowOf(x)); break;
    case Bias: setBiasKnob(clampUnit(x)); break;
    case Master: setMaster(clampUnit(x)); break;
    case Drive: setStageDrive(18.0f * clampUnit(x) - 9.0f); break;
    case PresenceMode: setVintageShelf(x < 0.5f); break;
    case Tweed: tweed = x >= 0.5f; break;
    case BrightShift:
        // The shelf's frequency includes the shift, so the stored Bright value is applied again
        // once the shift has changed.
        brightShift = x < 0.5f ? 0.0f : 600.0f;
        applyParameter(Bright, value(Bright));
        break;
    case Bright:
    {
        const float v = clampUnit(x);
        // Turning the knob up raises the gain and lowers the frequency together: 0 dB at 3000 Hz
        // for 0, 3 dB at 1750 Hz for 0.5, and 6 dB at 500 Hz for 1. The shift adds 600 Hz to each.
        brightShelf.setHS(6.0f * v, (1.0f - v) * 2500.0f + 500.0f + brightShift, 0.7f);
        break;
    }
    // One knob feeds both depths equally, from 0 to 6.
    case Depth: setDepths(6.0f * clampUnit(x), 6.0f * clampUnit(x)); break;
    case HighCut: highCutShelf.setHS(-12.0f * clampUnit(x), 1000.0f, 1.0f); break;
    case StageBalance: setStageBalanceKnob(clampUnit(x), 9.0f, -6.0f); break;
    case SagVoicing:
    {
        const SagVoicingShelves& sag = kSag[sagIndex(x)];
        sagLowShelf.setLS(sag.lowDb, sag.lowHz, 0.7f);
        sagHighShelf.setHS(sag.highDb, 1200.0f, 0.7f);
        break;
    }
    default: break;
    }
}

std::wstring mivoPowerampBlues::customText(int index, float x)
{
    switch (index)
    {
    case PowerTube: return powerTubeText(ampchoice::exactCode(x, kPowerTubeCount), x);
    // The driver is a preamp triode and is named as the one in use.
    case DriverTube: return driverTubeText(mivoPowerampBluesDriverRowOf(x), x);
    case SagVoicing:
    {
        // Looks up three codes where sagIndex looks up two, so that a value outside them shows as
        // a number although it is voiced as SAG.
        const int k = ampchoice::exactCode(x, 3);
        return k < 0 ? tenthsText(x) : std::wstring(kSag[k].text);
    }
    default: return tenthsText(x);
    }
}

void mivoPowerampBlues::toneBeforeTubes(float* out, int n)
{
    // The frame's own stage is not called here, so these filters replace it, unlike in
    // mivoPowerampBass, which adds to it.
    brightShelf.process(out, out, n);
    if (tweed)
        tweedPeak.process(out, out, n);
}

void mivoPowerampBlues::toneBeforeTubesPair(PowerampFrame& right, float* outL, float* outR, int n)
{
    // Each channel runs through its own instance, which consults its own Tweed flag and filter
    // states; right must be a mivoPowerampBlues for the unchecked cast to hold.
    toneBeforeTubes(outL, n);
    static_cast<mivoPowerampBlues&>(right).toneBeforeTubes(outR, n);
}

void mivoPowerampBlues::toneAfterPeaks(float* out, int n)
{
    sagLowShelf.process(out, out, n);
    sagHighShelf.process(out, out, n);
    highCutShelf.process(out, out, n);
}

void mivoPowerampBlues::reset()
{
    PowerampFrame::reset();
    // The Tweed peak is cleared even while switched off, so that switching it on after a reset
    // brings back no earlier sound.
    clearStates(tweedPeak, brightShelf, highCutShelf, sagLowShelf, sagHighShelf);
}
