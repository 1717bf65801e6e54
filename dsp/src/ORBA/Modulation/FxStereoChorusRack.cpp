/*
 * Runs a two-line chorus in which each input channel feeds its own swept delay line, whose summed
 * voices are filtered, widened, panned and mixed with the dry input. setParameter stores a knob
 * and, while the link is on, copies it across; applyParameter turns knobs into targets and
 * settings. processPiece has Line::run fill a line's chorus buffer for the whole piece, then
 * filters and mixes it sample by sample. The text methods repeat the formulas of applyParameter,
 * so the two must change together.
 */
#include "ORBA/Modulation/FxStereoChorusRack.h"

#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Core/Glide.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
using StereoChorusRack = FxStereoChorusRack;

constexpr ParameterRow kStereoChorusRackParameters[StereoChorusRack::Count] = {
    {nullptr, 0.3f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.3f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 0.3f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.2f, law::custom()},
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.0f, law::custom()},
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast)},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::Above)},
};
// Holds every index once, with the two syncs last: applying a sync works its line's rate out again
// from the rate knob.
constexpr int kStereoChorusRackOrder[StereoChorusRack::Count] = {0,  1,  2,  3,  4,  5,  6,  16, 7,  8, 9,
                                                                 10, 11, 12, 13, 17, 14, 15, 20, 18, 19};
// The knobs the link mirrors, left and right.
constexpr int kLinked[][2] = {{StereoChorusRack::LeftRate, StereoChorusRack::RightRate},
                              {StereoChorusRack::LeftDepth, StereoChorusRack::RightDepth},
                              {StereoChorusRack::LeftSync, StereoChorusRack::RightSync}};
const wchar_t* const kStereoChorusRackWaveNames[] = {L"Sin", L"Tri", L"SawUp", L"SawDown"};

// Choices travel as index x 0.001, cut half-way between the steps.
StereoChorusRack::Wave waveOf(float x)
{
    if (x < 0.0005f)
        return StereoChorusRack::Sin;
    if (x < 0.0015f)
        return StereoChorusRack::Tri;
    return x < 0.0025f ? StereoChorusRack::SawUp : StereoChorusRack::SawDown;
}

// Cuts the knob into quarters, so the offered choices 0, 0.33, 0.66 and 1 give 1, 2, 3 and 4
// voices.
int voicesOf(float x)
{
    if (x < 0.25f)
        return 1;
    if (x < 0.5f)
        return 2;
    return x < 0.75f ? 3 : 4;
}

float freeRate(float x)
{
    // A taper value of 0 gives 0.08 Hz and 1 gives 10 Hz; sweepValue divides by the rate, so the
    // floor matters.
    return static_cast<float>(static_cast<double>(audioTaper(x)) * 9.92 + 0.08);
}

int atLeast(int v, int lowest)
{
    return v > lowest ? v : lowest;
}
} // namespace

FxStereoChorusRack::FxStereoChorusRack() : PairChunkFrame(kStereoChorusRackParameters, Count)
{
    valueTextFollowsRows = true;
    setApplicationOrder(kStereoChorusRackOrder);
    start();
    // Off until here, so a setParameter call made during start() would not overwrite the other
    // side.
    mirroring = true;
}

// The knob is stored first, so the test below already sees a link just turned on; the left side
// then overwrites the right. Later, a change to either knob of a pair writes x to its partner:
// RightRate at 0.7 sets LeftRate to 0.7.
void FxStereoChorusRack::setParameter(int index, float x)
{
    FxBase::setParameter(index, x);
    if (!mirroring || !(value(Link) > 0.5f))
        return;
    mirroring = false;
    for (const auto& pair : kLinked)
    {
        if (index == Link)
            FxBase::setParameter(pair[1], getParameter(pair[0]));
        else if (index == pair[0] || index == pair[1])
            FxBase::setParameter(index == pair[0] ? pair[1] : pair[0], x);
    }
    mirroring = true;
}

bool FxStereoChorusRack::synced(int lineSide) const
{
    return value(lineSide == 0 ? LeftSync : RightSync) >= 0.5f;
}

// Free, the knob is tapered to Hz; synced, the same knob picks a note and one sweep lasts that
// note's time.
float FxStereoChorusRack::rateOf(int lineSide, float x)
{
    if (!synced(lineSide))
        return freeRate(x);
    return 1.0f / notes.getBPMTime(x, bpm());
}

void FxStereoChorusRack::prepareForRate()
{
    lines[0].delay.reset();
    lines[0].delay.rewind();
    lines[1].delay.reset();
    lines[1].delay.rewind();
}

void FxStereoChorusRack::applyParameter(int index, float x)
{
    if (index <= RightHighCut)
    {
        const int s = sideOf(index);
        Line& line = lines[s];
        // Taking off the side's first index lets both sides share one set of cases: RightDelay is
        // 11 - 7 = 4, the same as LeftDelay.
        switch (index - (s == 0 ? LeftRate : RightRate))
        {
        case LineRate: line.rate = rateOf(s, x); break;
        // Peak swing in samples, at most 2 ms: knob 0.5 at 48 kHz gives 48. The value fits only
        // the sample rate it was worked out at.
        case LineDepth: line.depth = sampleRate * 0.002f * x; break;
        case LineWave: line.wave = waveOf(x); break;
        case LineVoices: line.voices = voicesOf(x); break;
        case LineDelay:
        {
            const float ms = chorusBaseMs(x);
            for (int v = 0; v < kMostVoices; ++v)
                line.base[v] = chorusVoiceDelay(ms, v, sampleRate);
            break;
        }
        case LineLowCut: line.lowCut.setHP(0.0f, 480.0f * x + 20.0f, 2.0f); break;
        case LineHighCut: line.highCut.setLP(0.0f, 17000.0f * x + 1000.0f, 2.0f); break;
        default: break;
        }
        return;
    }
    switch (index)
    {
    case Width:
    {
        // Side rises and mid falls by the same 0 to 12 dB: knob 0.5 gives 6 dB, a side gain of
        // about 2 and a mid gain of about 0.5.
        const auto db = static_cast<double>(12.0f * x);
        side = static_cast<float>(std::pow(10.0, db / 20.0));
        mid = static_cast<float>(std::pow(10.0, -db / 20.0));
        break;
    }
    case Mix: mix = x; break;
    case LeftPan: pan[0] = x; break;
    case RightPan: pan[1] = x; break;
    case LeftSync: applyParameter(LeftRate, value(LeftRate)); break;
    case RightSync: applyParameter(RightRate, value(RightRate)); break;
    default: break;
    }
}

void FxStereoChorusRack::onBpmChanged()
{
    applyParameter(LeftRate, value(LeftRate));
    applyParameter(RightRate, value(RightRate));
}

// The phase is worked out afresh from the sample count n and the current hz. At n = 0 Sin and Tri
// stand at +1, the saws at -1.
float FxStereoChorusRack::sweepValue(Wave wave, int n, float hz)
{
    const float sr = sampleRate;
    switch (wave)
    {
    case Sin: return std::cos(static_cast<float>(n) * (hz * twoPi) / sr);
    case Tri:
    {
        // At 48 kHz and 1 Hz half is 24000: m = 0 gives +1, m = 12000 gives 0 and m = 24000 gives
        // -1.
        const float half = sr / (2.0f * hz);
        const int m = n % atLeast(static_cast<int>(2.0f * half), 1);
        const auto t = static_cast<float>(static_cast<int>(static_cast<float>(m) - half));
        return 1.0f - (half - std::fabs(t)) * (2.0f / half);
    }
    case SawUp:
    case SawDown:
    {
        // With at least 2 samples, the rise and the fall each keep one or more, so neither
        // division below meets zero.
        const int period = atLeast(static_cast<int>(sr / hz), 2);
        const float rise = wave == SawUp ? 0.9f : 0.1f;
        // SawUp rises over nine tenths of the period and SawDown over one tenth. For SawUp with a
        // period of 48000, h is 43200: f = 21600 on the rise and f = 45600 on the fall both give
        // level 0.5, a return of 0.
        const int h = atLeast(static_cast<int>(static_cast<float>(period) * rise), 1);
        const int f = n % period;
        const float level = f < h ? static_cast<float>(f) / static_cast<float>(h)
                                  : 1.0f - static_cast<float>((f - h) % (period - h)) / static_cast<float>(period - h);
        return 2.0f * level - 1.0f;
    }
    }
    return 0.0f;
}

void FxStereoChorusRack::Line::run(const float* in, int n)
{
    for (int i = 0; i < n; ++i)
    {
        rateNow = gliderule::InDouble::next(rateNow, rate, 0.01);
        depthNow = gliderule::InDouble::next(depthNow, depth, 0.0005);
        const float swing = depthNow * sweepValue(wave, sweep.position(), rateNow);
        float sum = 0.0f;
        // Even voices move with the sweep and odd ones against it. The sum is not divided by the
        // voice count, so adding voices also raises the level.
        for (int v = 0; v < voices; ++v)
            sum += delay.read(v % 2 == 0 ? base[v] + swing : base[v] - swing);
        chorus[i] = sum;
        sweep.advance(rateNow);
        delay.write(in[i]);
    }
}

void FxStereoChorusRack::processPiece(float* const* in, float* const* out, int n, bool stereo)
{
    lines[0].run(in[0], n);
    if (!stereo)
    {
        for (int i = 0; i < n; ++i)
        {
            mixNow = gliderule::InDouble::next(mixNow, mix, 0.01);
            out[0][i] = lines[0].filtered(i) * mixNow + (1.0f - mixNow) * in[0][i];
        }
        return;
    }
    // Both lines read their whole input before any output is written, so output written over the
    // input cannot get into the delays.
    lines[1].run(in[1], n);
    for (int i = 0; i < n; ++i)
    {
        mixNow = gliderule::InDouble::next(mixNow, mix, 0.01);
        const float wL = lines[0].filtered(i);
        const float wR = lines[1].filtered(i);
        // With both gains at 1, a is wL and b is wR. At Width 0.5, wL = 1 and wR = 0 give m = 0.25
        // and s = 1, so a = 1.25 and b = -0.75.
        const auto m = static_cast<float>(static_cast<double>(mid) * static_cast<double>((wL + wR) * 0.5f));
        const auto s = static_cast<float>(static_cast<double>(side) * static_cast<double>((wL - wR) * 0.5f));
        const float a = m + s;
        const float b = m - s;
        out[0][i] = ((1.0f - pan[0]) * a + (1.0f - pan[1]) * b) * mixNow + (1.0f - mixNow) * in[0][i];
        out[1][i] = (pan[0] * a + pan[1] * b) * mixNow + (1.0f - mixNow) * in[1][i];
    }
}

void FxStereoChorusRack::reset()
{
    for (Line& line : lines)
    {
        line.delay.reset();
        // A filter feeds on its own state, so a non-finite value would stay in it; finite states
        // are kept.
        for (FiltBiquad* f : {&line.lowCut, &line.highCut})
            if (!f->stateIsFinite())
                f->reset();
    }
}

std::wstring FxStereoChorusRack::customText(int index, float stored)
{
    const float x = clampUnit(stored);
    switch (index)
    {
    case LeftRate:
    case RightRate:
    {
        const int s = index == LeftRate ? 0 : 1;
        if (synced(s))
            return notes.getBPMName(x);
        return wstringWithFormat(L"%1.2fHz", static_cast<double>(freeRate(x)));
    }
    case LeftWave:
    case RightWave: return kStereoChorusRackWaveNames[waveOf(x)];
    case LeftVoices:
    case RightVoices: return wstringWithFormat(L"%d", voicesOf(x));
    case LeftLowCut:
    case RightLowCut:
    {
        const float f = 480.0f * x + 20.0f;
        return wstringWithFormat(f < 100.0f ? L"%1.1fHz" : L"%1.0fHz", static_cast<double>(f));
    }
    case LeftHighCut:
    case RightHighCut:
    {
        const float f = 17000.0f * x + 1000.0f;
        return wstringWithFormat(f < 10000.0f ? L"%1.1fKHz" : L"%1.0fKHz", static_cast<double>(f / 1000.0f));
    }
    case Width:
    case Mix: return wstringWithFormat(L"%d", static_cast<int>(100.0f * x));
    case LeftPan:
    case RightPan:
        // The cast cuts toward zero, so anything less than one percent off centre shows 0, while
        // 0.25 shows 25L.
        if (static_cast<int>((x - 0.5f) * 100.0f) == 0)
            return L"0";
        if (x < 0.5f)
            return wstringWithFormat(L"%dL", static_cast<int>((0.5f - x) * 100.0f));
        return wstringWithFormat(L"%dR", static_cast<int>((x - 0.5f) * 100.0f));
    default: break;
    }
    return FxBase::customText(index, stored);
}

std::wstring FxStereoChorusRack::getParameterText(int index, float x)
{
    // The filters' texts of a given value are the plain tenths.
    if (index == LeftLowCut || index == LeftHighCut || index == RightLowCut || index == RightHighCut)
        return tenthsText(x);
    return FxBase::getParameterText(index, x);
}

// The choices listed for wave and voices must fall inside the bands cut by waveOf and voicesOf.
IFxCommon::TypeAndValueList FxStereoChorusRack::getParameterTypeAndValueList(int index)
{
    switch (index)
    {
    case LeftWave:
    case RightWave: return {1, {0.0f, 0.001f, 0.002f, 0.003f}};
    case LeftVoices:
    case RightVoices: return {1, {0.0f, 0.33f, 0.66f, 1.0f}};
    case LeftSync:
    case RightSync:
    case Link: return {1, {0.0f, 1.0f}};
    default: break;
    }
    return {0, {0.0f, 1.0f}};
}
