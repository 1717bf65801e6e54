/*
 * Turns the knobs of two equaliser channels into four biquads each and runs every channel's audio
 * through its own cascade. setParameter stores a knob and, when linked, its partner;
 * applyParameter then updates the selected frequency and redesigns just the sections that depend
 * on it. Left and right share one set of cases: an index is split into a channel base and a role,
 * and the design methods read the knobs back at base plus role. The models' laws enter only in
 * those design methods.
 */
#include "Common/Filter/ManleyPultecFrame.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "mivoAmp/AmpChoices.h"

namespace
{
// Rows stand in the order of Knob. The frequency knobs' default of 0.5 lies above every entry's
// code, so it selects the last entry: 120 Hz, 16 kHz and 20 kHz.
constexpr ParameterRow kManleyPultecFrameKnobs[ManleyPultecFrame::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    // Shows "ON" from 0.5, links only above it.
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast, 0.5f)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.01f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
};

constexpr float kLowFrequencies[] = {20.0f, 30.0f, 60.0f, 90.0f, 120.0f};
constexpr float kHighBoostFrequencies[] = {1000.0f, 1500.0f,  2000.0f,  3000.0f,  4000.0f, 5000.0f,
                                           8000.0f, 10000.0f, 12000.0f, 14000.0f, 16000.0f};
constexpr float kCutFrequencies[] = {4000.0f, 8000.0f, 12000.0f, 16000.0f, 20000.0f};

// A negative code means that x lies past the table, which selects the last entry. In the low table
// 0.002 is below 0.0025 but not below 0.0015, so k is 2 and the result 60 Hz.
template <int N>
float entryOf(const float (&table)[N], float x)
{
    const int k = ampchoice::rangeCodeWide(x, N);
    return table[k < 0 ? N - 1 : k];
}

template <int N>
IFxCommon::TypeAndValueList codesOf(const float (&)[N])
{
    std::vector<float> codes;
    for (int k = 0; k < N; ++k)
        codes.push_back(ampchoice::codeValue(k));
    return {1, codes};
}

// The role of a knob within its channel (the left knob of the same job).
int roleOf(int index)
{
    // Right knob 10 becomes role 1, the low frequency; Link (8) lies below the offset and stays 8.
    return index >= ManleyPultecFrame::kRightOffset ? index - ManleyPultecFrame::kRightOffset : index;
}
} // namespace

float ManleyPultecFrame::lowFrequencyOf(float x)
{
    return entryOf(kLowFrequencies, x);
}

float ManleyPultecFrame::highBoostFrequencyOf(float x)
{
    return entryOf(kHighBoostFrequencies, x);
}

float ManleyPultecFrame::cutFrequencyOf(float x)
{
    return entryOf(kCutFrequencies, x);
}

ManleyPultecFrame::ManleyPultecFrame(const ManleyLaws& modelLaws)
    : FxBase(kManleyPultecFrameKnobs, KnobCount), laws(modelLaws)
{
    valueTextFollowsRows = true;
}

void ManleyPultecFrame::setParameter(int index, float value)
{
    FxBase::setParameter(index, value);
    // The knob itself is already stored at this point; these tests only decide whether a partner
    // follows. Link has none.
    if (index < 0 || index >= KnobCount || index == Link || !linked())
        return;
    // The partner is set through the base, so it never mirrors back.
    const int partner = index < Link ? index + kRightOffset : index - kRightOffset;
    // Works in both directions: knob 3 sets 12, and 12 sets 3.
    FxBase::setParameter(partner, value);
}

void ManleyPultecFrame::applyParameter(int index, float value)
{
    if (index == Link)
    {
        // Switching the link on copies the left knobs to the right; switching it off keeps them.
        if (linked())
            for (int i = 0; i < Link; ++i)
                FxBase::setParameter(i + kRightOffset, getParameter(i));
        return;
    }
    // Link has returned above, so the index now belongs to one channel, and base leads the design
    // methods to that channel's knobs.
    const int base = index >= kRightOffset ? kRightOffset : 0;
    Channel& ch = channels[base == 0 ? 0 : 1];
    switch (roleOf(index))
    {
    case LeftLowFrequency:
        // Both low shelves sit on this frequency, so both are redesigned. This also moves shelves
        // that were designed while lowHz still had its initial 0.
        ch.lowHz = lowFrequencyOf(value);
        designLowShelves(ch, base);
        break;
    case LeftLowBoost:
    case LeftLowCut: designLowShelves(ch, base); break;
    case LeftHighBoostFrequency:
        ch.highBoostHz = highBoostFrequencyOf(value);
        designPeak(ch, base);
        break;
    case LeftBandwidth:
    case LeftHighBoost: designPeak(ch, base); break;
    case LeftCutFrequency:
        ch.cutHz = cutFrequencyOf(value);
        designHighCut(ch, base);
        break;
    case LeftHighCut: designHighCut(ch, base); break;
    default: break;
    }
}

void ManleyPultecFrame::designLowShelves(Channel& ch, int base)
{
    // Boost and cut are separate filters in series, so raising both does not simply cancel: at 0.5
    // each they are +8 dB and -10 dB, with slopes of their own.
    ch.sections[LowBoostShelf].setLS(16.0f * value(base + LeftLowBoost), ch.lowHz, laws.lowBoostSlope);
    ch.sections[LowCutShelf].setLS(-20.0f * value(base + LeftLowCut), ch.lowHz, 0.7f);
}

void ManleyPultecFrame::designPeak(Channel& ch, int base)
{
    const double boost = value(base + LeftHighBoost);
    const double width = value(base + LeftBandwidth);
    // The bandwidth knob enters both gain and Q, so turning it also changes the height of the
    // peak. With the boost at 0 the gain is 0 dB at any width.
    const double gainDb = 20.0 * boost * (laws.gainPerWidth * width + laws.gainAtNoWidth);
    const double q = laws.qPerWidth * width + laws.qAtNoWidth;
    ch.sections[HighBoostPeak].setPK(static_cast<float>(gainDb), ch.highBoostHz, static_cast<float>(q));
}

void ManleyPultecFrame::designHighCut(Channel& ch, int base)
{
    // The knob only attenuates: 0 leaves the shelf flat, 0.5 gives -10.5 dB and 1 gives -21 dB.
    ch.sections[HighCutShelf].setHS(-21.0f * value(base + LeftHighCut), ch.cutHz, laws.highCutSlope);
}

std::wstring ManleyPultecFrame::customText(int index, float value)
{
    switch (roleOf(index))
    {
    // Texts show the table entry and not the knob value, so 0.002 reads "60Hz". The high boost
    // keeps one decimal because its table holds 1500 Hz, shown as "1.5kHz".
    case LeftLowFrequency: return wstringWithFormat(L"%1.0fHz", static_cast<double>(lowFrequencyOf(value)));
    case LeftHighBoostFrequency:
        return wstringWithFormat(L"%1.1fkHz", static_cast<double>(highBoostFrequencyOf(value)) / 1000.0);
    case LeftCutFrequency: return wstringWithFormat(L"%1.0fkHz", static_cast<double>(cutFrequencyOf(value)) / 1000.0);
    default: return FxBase::customText(index, value);
    }
}

IFxCommon::TypeAndValueList ManleyPultecFrame::getParameterTypeAndValueList(int index)
{
    if (index == Link)
        return {1, {0.0f, 1.0f}};
    if (index < 0 || index >= KnobCount)
        return FxBase::getParameterTypeAndValueList(index);
    switch (roleOf(index))
    {
    case LeftLowFrequency: return codesOf(kLowFrequencies);
    case LeftHighBoostFrequency: return codesOf(kHighBoostFrequencies);
    case LeftCutFrequency: return codesOf(kCutFrequencies);
    default: return FxBase::getParameterTypeAndValueList(index);
    }
}

void ManleyPultecFrame::reset()
{
    // Both channels are cleared, whichever ran last; the selected frequencies stay.
    for (Channel& ch : channels)
        clearStates(ch.sections);
}

void ManleyPultecFrame::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels <= 0)
        return;
    processWithFade(param, [&] {
        // A mono block runs the left chain only; the right sections keep their state.
        const int count = param.iChannels < 2 ? 1 : 2;
        for (int c = 0; c < count; ++c)
        {
            // The cascade takes pointers, listed here in Section order: low boost, low cut, peak,
            // high cut. Channels above the second are not handled in this loop.
            FiltBiquad* chain[SectionCount] = {&channels[c].sections[0], &channels[c].sections[1],
                                               &channels[c].sections[2], &channels[c].sections[3]};
            FiltBiquad::processCascade(chain, SectionCount, param.ppInputs[c], param.ppOutputs[c], param.iSamples);
        }
    });
}
