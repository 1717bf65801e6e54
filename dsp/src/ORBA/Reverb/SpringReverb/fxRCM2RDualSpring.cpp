/*
 * Runs two spring tanks, one per channel, each followed by its own low cut and peak meter. Knob
 * indices below Link drive tank 0 and those above it tank 1, through one shared routine that works
 * with the knob's position within its spring. While the link is on, setParameter() repeats a knob
 * change on the other spring, with linkGuard stopping the echo. The meters read the filtered
 * output, and getRealtimeData() hands their levels to the caller.
 */
#include "ORBA/Reverb/SpringReverb/fxRCM2RDualSpring.h"

#include "Core/ClearStates.h"
#include "Core/StringFormat.h"
#include "ORBA/Reverb/SpringReverb/SpringTankSettings.h"

#include <cstring>

namespace
{
constexpr ParameterRow kRCM2RDualSpringParameters[fxRCM2RDualSpring::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.534f, law::tenths()},
    {nullptr, 0.8f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast, 0.5f)},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.534f, law::tenths()},
    {nullptr, 0.8f, law::tenths()},
};

// Both tanks' voicing; the knobs replace levels, feedback, delay, tone, room and damping at once.
constexpr SpringTankSetting kRCM2RDualSpringVoicing[] = {
    {springrevb::SpringLevel, 0.329f},
    {springrevb::ReverbLevel, 0.5f},
    {springrevb::Feedback, 0.151f},
    {springrevb::Delay, 0.562f},
    {springrevb::Type, 0.0f},
    {springrevb::Wet, 0.411f},
    {springrevb::Shelf1Low, 0.397f},
    {springrevb::Shelf1High, 0.5f},
    {springrevb::Shelf1Hz, 0.712f},
    {springrevb::Shelf2Low, 0.5f},
    {springrevb::Shelf2High, 0.5f},
    {springrevb::Shelf2Hz, 0.438f},
    {springrevb::ReverbShelfLow, 0.5f},
    {springrevb::ReverbShelfHigh, 0.603f},
    {springrevb::ReverbShelfHz, 0.329f},
    {springrevb::ToneHz, 0.603f},
    {springrevb::TailRoom, 0.767f},
    {springrevb::TailDamping, 0.247f},
    {springrevb::TailWidth, 0.808f},
    {springrevb::TailWet, 0.5f},
    {springrevb::TailDry, 0.5f},
};

// Tank feedback and tail damping of two, three and four springs, for spring A and spring B.
constexpr float kSpringsVoicing[3][2][2] = {
    {{0.151f, 0.247f}, {0.436f, 0.151f}},
    {{0.3f, 0.2f}, {0.6f, 0.13f}},
    {{0.5f, 0.16f}, {0.8f, 0.1f}},
};

// 0, 1, 2 for two, three, four springs (thresholds compared in double).
int rcm2RDualSpringSpringsChoice(float x)
{
    // A float 0.7 is about 0.69999999 as a double, so it still selects three springs; compared
    // with 0.7f it would select four.
    const double v = x;
    return v < 0.3 ? 0 : (v < 0.7 ? 1 : 2);
}
} // namespace

fxRCM2RDualSpring::fxRCM2RDualSpring() : FxBase(kRCM2RDualSpringParameters, Count)
{
    valueTextFollowsRows = true;
    tanks[1].setRevmodelCoefExchange(true);
    for (FiltBiquad& f : lowCuts)
        f.reserveBlock(kMaxChunkSamples);
    start();
    // Opens mirroring once start() is done; setParameter() closes it only for the length of a
    // mirrored write.
    linkGuard = true;
}

void fxRCM2RDualSpring::prepareForRate()
{
    // The tails keep their tuning; the tanks' filters follow the running rate.
    for (springrevb& t : tanks)
        applyTankSettings(t, kRCM2RDualSpringVoicing);
    for (WindowedPeakMeter& m : meters)
        m.setRate(LibCommon::sampleRate);
}

void fxRCM2RDualSpring::setParameter(int index, float value)
{
    // Has to come before the mirroring: with thirteen rows and Link at 6, index 13 would mirror to
    // 6, the link switch itself.
    if (index < 0 || index >= Count)
        return;
    FxBase::setParameter(index, value);
    if (linkValue > 0.5f && linkGuard && index != Link)
    {
        // The nested call comes back through this method, so without the lowered flag the two
        // springs would set each other without end. With Link at 6, index 2 goes to 9 and 9 to 2.
        linkGuard = false;
        setParameter(index < Link ? index + Link + 1 : index - Link - 1, value);
        linkGuard = true;
    }
}

void fxRCM2RDualSpring::applyParameter(int index, float x)
{
    if (index == Link)
    {
        linkValue = x;
        // Switching the link on makes spring A the master. With linkGuard up, each write to B is
        // also mirrored to A, carrying the value just read from there.
        if (x > 0.5f)
            for (int k = 0; k < kKnobsPerSpring; ++k)
                setParameter(AmountB + k, getParameter(AmountA + k));
        return;
    }
    const int spring = index < Link ? 0 : 1;
    applySpringKnob(spring, index - (spring == 0 ? AmountA : AmountB), x);
}

void fxRCM2RDualSpring::applySpringKnob(int spring, int knob, float x)
{
    springrevb& t = tanks[spring];
    // The labels are spring A's indices but knob is a position counted from 0, so AmountA has to
    // be 0 and spring B's knobs must keep the same order.
    switch (knob)
    {
    case AmountA:
        t.setParameter(springrevb::SpringLevel, static_cast<float>(0.2 * x + 0.2));
        t.setParameter(springrevb::ReverbLevel, static_cast<float>(0.25 * x + 0.5));
        break;
    case ToneA: t.setParameter(springrevb::ToneHz, x); break;
    case LowCutA: lowCuts[spring].setHP(0.0f, 130.0f * x + 20.0f, 0.7f); break;
    case SpringsA:
    {
        // The default 0.5 picks three springs: feedback 0.3 and damping 0.2 for spring A, 0.6 and
        // 0.13 for spring B, so linked knobs still leave the two tanks different.
        const float* v = kSpringsVoicing[rcm2RDualSpringSpringsChoice(x)][spring];
        t.setParameter(springrevb::Feedback, v[0]);
        t.setParameter(springrevb::TailDamping, v[1]);
        break;
    }
    case DelayA: t.setParameter(springrevb::Delay, static_cast<float>(0.59 * x + 0.01)); break;
    case RoomA: t.setParameter(springrevb::TailRoom, static_cast<float>(0.4 * x + 0.6)); break;
    default: break;
    }
}

std::wstring fxRCM2RDualSpring::customText(int, float value)
{
    static const wchar_t* const kWords[3] = {L"2", L"3", L"4"};
    return kWords[rcm2RDualSpringSpringsChoice(value)];
}

IFxCommon::TypeAndValueList fxRCM2RDualSpring::getParameterTypeAndValueList(int index)
{
    if (index == SpringsA || index == SpringsB)
        return {1, {0.0f, 0.5f, 1.0f}};
    if (index == Link)
        return {1, {0.0f, 1.0f}};
    return FxBase::getParameterTypeAndValueList(index);
}

void fxRCM2RDualSpring::reset()
{
    for (springrevb& t : tanks)
    {
        t.resetLines();
        t.clearBrokenStates();
    }
    clearBrokenStates(lowCuts);
    for (WindowedPeakMeter& m : meters)
        m.clearBrokenStates();
}

void fxRCM2RDualSpring::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        forEachPairPiece(param.ppInputs, param.ppOutputs, channels, param.iSamples,
                         [&](float* const* in, float* const* out, int n) {
                             for (int k = 0; k < channels; ++k)
                             {
                                 // Each tank sees a single channel, so with one channel only
                                 // spring A runs. The low cut then filters the tank's whole output
                                 // in place.
                                 tanks[k].processBlock(in + k, out + k, 1, n);
                                 lowCuts[k].vDSP_process(out[k], out[k], n);
                             }
                             meter(out, channels, n);
                         });
    });
}

void fxRCM2RDualSpring::meter(float* const* out, int channels, int n)
{
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < channels; ++k)
            meters[k].add(out[k][i] < 0.0f ? -out[k][i] : out[k][i]);
}

int fxRCM2RDualSpring::realtimeDataSize(int dataId)
{
    return dataId == kMeterA || dataId == kMeterB ? static_cast<int>(sizeof(float)) : 0;
}

bool fxRCM2RDualSpring::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if ((dataId != kMeterA && dataId != kMeterB) || buffer == nullptr || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    // dataId doubles as the index into meters, so kMeterA and kMeterB must stay valid positions
    // there. Levels outside -20 to 3 dB are reported as the nearer limit.
    const float level = clampReading(meters[dataId].readingDb(), -20.0f, 3.0f);
    std::memcpy(buffer, &level, sizeof(float));
    return true;
}
