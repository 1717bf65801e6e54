/*
 * Plays up to forty echoes of the input from one delay line per channel. Parameter changes fill
 * shared per-tap tables of delay, level and pan, which the audio loop reads for each sample. The
 * delays depend on both the total time and the tap count, so a change of either rebuilds them; a
 * new tap count rebuilds the levels and pans as well. process writes the input into the line,
 * gathers the scaled taps, adds them to the dry signal and feeds the result to the meters.
 */
#include "ORBA2/Delay/FxMegaTapDelay.h"

#include "Common/MeterData.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kMegaTapDelayKnobs[FxMegaTapDelay::Count] = {
    {nullptr, 0.8f, law::tenths()}, {nullptr, 1.0f, law::onOff(L"OFF", L"ON")},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.25f, law::custom()},
    {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::linear(99.0f, 0.0f, L"", 0)},
    {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::linear(99.0f, 0.0f, L"", 0)},
    {nullptr, 0.0f, law::custom()}, {nullptr, 0.0f, law::linear(99.0f, 0.0f, L"", 0)},
};

// Meter range of the page, dB.
constexpr float kQuietestDb = -20.0f;
constexpr float kLoudestDb = 6.0f;

// Assigning a fresh detector drops the held peak along with its settings, so the times and the
// sample rate have to be set again after it.
void setUpMeter(PeakDetector& meter)
{
    meter = PeakDetector();
    meter.SetAttackTime(0.5f);
    meter.SetReleaseTime(750.0f);
    meter.SetAttackJumpLowerValue(0.04f);
    meter.SetSampleRate(LibCommon::sampleRate);
}

// Truncates, so x = 0.25 gives 10.75 and thus 10 taps. For x in 0..1 the count runs from 1 to 40,
// the size of the per-tap arrays; 40 is reached only at x = 1.
int tapCountOf(float x)
{
    return static_cast<int>(39.0f * x + 1.0f);
}
} // namespace

FxMegaTapDelay::FxMegaTapDelay() : FxBase(kMegaTapDelayKnobs, Count)
{
    for (Side& side : sides)
    {
        side.line.prepare(kLineSamples);
        setUpMeter(side.meter);
    }
    valueTextFollowsRows = true;
    start();
}

void FxMegaTapDelay::prepareForRate()
{
    for (Side& side : sides)
    {
        side.line.rewind();
        side.line.reset();
        side.meter.SetSampleRate(LibCommon::sampleRate);
    }
}

void FxMegaTapDelay::applyParameter(int index, float x)
{
    switch (index)
    {
    case EchoLevel: echo = x; break;
    case FreeTime:
    case TotalTime: applyTotalTime(); break;
    // All three patterns spread over the count and write only that many entries, so a higher count
    // would read old entries if one of them were not rebuilt here.
    case TapCount:
        taps = tapCountOf(x);
        applyTimePattern();
        applyLevelPattern();
        applyPanPattern();
        break;
    case TimePattern:
    case TimeAmount: applyTimePattern(); break;
    case LevelPattern:
    case LevelAmount: applyLevelPattern(); break;
    case PanPattern:
    case PanAmount: applyPanPattern(); break;
    default: break;
    }
}

void FxMegaTapDelay::applyTotalTime()
{
    const float x = value(TotalTime);
    // Free time runs from 1 to 2500 ms, 1250.5 ms at x = 0.5; the synced time comes in seconds and
    // is scaled to ms.
    totalMs = freeTime() ? 2499.0f * x + 1.0f : 1000.0f * notes.getBPMTime(x, bpm());
    applyTimePattern();
}

void FxMegaTapDelay::applyTimePattern()
{
    megatap::positions(megatap::shapeOf(value(TimePattern)), value(TimeAmount), taps, position);
    for (int k = 0; k < taps; ++k)
    {
        timeMs[k] = position[k] * totalMs;
        delay[k] = timeMs[k] / 1000.0f * LibCommon::sampleRate; // held inside the line by each read
    }
}

void FxMegaTapDelay::applyLevelPattern()
{
    megatap::levels(megatap::shapeOf(value(LevelPattern)), value(LevelAmount), taps, level);
}

void FxMegaTapDelay::applyPanPattern()
{
    megatap::pans(megatap::panShapeOf(value(PanPattern)), value(PanAmount), taps, pan);
}

std::wstring FxMegaTapDelay::customText(int index, float x)
{
    switch (index)
    {
    case TotalTime:
        if (!freeTime())
            return notes.getBPMName(x);
        return wstringWithFormat(L"%1.0fms", static_cast<double>(2499.0f * x + 1.0f));
    case TapCount: return wstringWithFormat(L"%d", tapCountOf(clampUnit(x)));
    case TimePattern:
    case LevelPattern: return megatap::kShapeNames[static_cast<int>(megatap::shapeOf(x))];
    case PanPattern: return megatap::kPanShapeNames[static_cast<int>(megatap::panShapeOf(x))];
    default: return tenthsText(x);
    }
}

IFxCommon::TypeAndValueList FxMegaTapDelay::getParameterTypeAndValueList(int index)
{
    switch (index)
    {
    case FreeTime: return {1, {0.0f, 1.0f}};
    case TimePattern:
    // These values fall inside the ranges shapeOf tests, so 0.002 selects Decreasing; the two have
    // to change together.
    case LevelPattern: return {1, {0.0f, 0.001f, 0.002f, 0.003f, 0.004f}};
    case PanPattern: return {1, {0.0f, 0.001f, 0.002f}};
    default: return {0, {0.0f, 1.0f}};
    }
}

void FxMegaTapDelay::reset()
{
    for (Side& side : sides)
    {
        side.line.reset();
        // A finite peak is kept across a reset; only one that turned NaN or infinite gets the
        // meter rebuilt.
        if (!std::isfinite(side.meter.GetCurrentPeak()))
            setUpMeter(side.meter);
    }
}

void FxMegaTapDelay::onBpmChanged()
{
    applyTotalTime();
}

float FxMegaTapDelay::meterDb(const Side& side) const
{
    return std::clamp(gainToDb(side.meter.GetCurrentPeak()), kQuietestDb, kLoudestDb);
}

bool FxMegaTapDelay::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // The ids double as indices into sides, so others must be turned away before the lookup.
    if (dataId != LeftMeter && dataId != RightMeter)
        return false;
    return writeMeterData(meterDb(sides[dataId]), buffer, bufferSize);
}

int FxMegaTapDelay::realtimeDataSize(int dataId)
{
    return dataId == LeftMeter || dataId == RightMeter ? kMeterDataBytes : 0;
}

void FxMegaTapDelay::readTaps(Side& side, float x)
{
    side.line.write(x);
    // x is already in the line when the taps are read. A tap of level 0.5 with echo at 0.8 comes
    // out at 0.4 of the delayed sample.
    for (int k = 0; k < taps; ++k)
        side.taps[k] = side.line.read(delay[k]) * level[k] * echo;
}

void FxMegaTapDelay::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        const int n = param.iSamples;
        Side& left = sides[0];
        Side& right = sides[1];
        const float* inL = param.ppInputs[0];
        float* outL = param.ppOutputs[0];
        if (channels == 1)
        {
            for (int i = 0; i < n; ++i)
            {
                const float x = inL[i];
                readTaps(left, x);
                float y = x;
                for (int k = 0; k < taps; ++k)
                    y += left.taps[k];
                outL[i] = y;
                left.meter.UpdatePeak(y);
            }
            return;
        }
        const float* inR = param.ppInputs[1];
        float* outR = param.ppOutputs[1];
        for (int i = 0; i < n; ++i)
        {
            // Both inputs are read before either output is written, so the outputs may share the
            // input buffers.
            const float xL = inL[i];
            const float xR = inR[i];
            readTaps(left, xL);
            readTaps(right, xR);
            float yL = xL;
            float yR = xR;
            // A pan of 0.25 sends 0.75 of the two echoes' sum left and 0.25 right; 0.5 halves it
            // between them.
            for (int k = 0; k < taps; ++k)
            {
                // Each tap carries both sides' echoes, placed by a linear pan.
                yL += (1.0f - pan[k]) * right.taps[k] + (1.0f - pan[k]) * left.taps[k];
                yR += pan[k] * left.taps[k] + pan[k] * right.taps[k];
            }
            outL[i] = yL;
            outR[i] = yR;
            left.meter.UpdatePeak(yL);
            right.meter.UpdatePeak(yR);
        }
    });
}
