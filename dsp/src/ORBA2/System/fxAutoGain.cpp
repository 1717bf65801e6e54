#include "ORBA2/System/fxAutoGain.h"
#include "Core/Glide.h"

#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "Core/StringFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The control and the curve's breakpoints and gains are not 0..1 values:
// they reach the block as given and it holds them itself.
constexpr ParameterLaw wholeValues()
{
    ParameterLaw l = law::custom();
    l.bounded = false;
    return l;
}

// A breakpoint is an input level, 0..1 as the curve holds it; a gain in dB
// travels its own span.
constexpr ParameterLaw kAutoGainPoint = law::physical(0.0f, 1.0f, L"", 2);
constexpr ParameterLaw autoGainDb(float low, float high)
{
    return law::physical(low, high, L"dB");
}

constexpr ParameterRow kAutoGainParameters[fxAutoGain::Count] = {
    {nullptr, 0.0f, law::spanning(wholeValues(), 0.0f, 2.0f)},
    {nullptr, 0.25f, law::custom()},
    {nullptr, 0.85f, law::custom()},
    {nullptr, 0.7f, kAutoGainPoint},
    {nullptr, 0.5f, kAutoGainPoint},
    {nullptr, 0.3f, kAutoGainPoint},
    {nullptr, 0.2f, kAutoGainPoint},
    {nullptr, 6.0f, autoGainDb(0.0f, 12.0f)},
    {nullptr, -6.0f, autoGainDb(-6.0f, 0.0f)},
    {nullptr, -12.0f, autoGainDb(-12.0f, -6.0f)},
    {nullptr, -24.0f, autoGainDb(-24.0f, -12.0f)},
    {nullptr, -36.0f, autoGainDb(-48.0f, -24.0f)},
    {nullptr, -60.0f, autoGainDb(-100.0f, -48.0f)},
};

// The breakpoints and gains first, so the level is set on the curve they make.
constexpr int kAutoGainOrder[fxAutoGain::Count] = {0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 2};

constexpr float kTargetPeak = 0.5f;
constexpr float kNoPeak = -10000.0f;
constexpr float kMeasuringSmoothing = 0.01f;
constexpr float kPlainSmoothing = 0.001f;
constexpr float kTimedStartLevel = 1.0f;
constexpr float kEndlessStartLevel = 0.85f;

float measuringSecondsFor(float x)
{
    return std::round(8.0f * x) + 2.0f;
}
} // namespace

fxAutoGain::fxAutoGain() : FxBase(kAutoGainParameters, Count)
{
    setApplicationOrder(kAutoGainOrder);
    start();
}

void fxAutoGain::setParameter(int index, float value)
{
    FxBase::setParameter(index, value);
    if (index == Control)
        arm(value);
}

void fxAutoGain::arm(float control)
{
    if (!(control > 0.5f))
        return;
    armed = true;
    continuous = control > 1.5f;
    setParameter(Level, continuous ? kEndlessStartLevel : kTimedStartLevel);
}

void fxAutoGain::applyParameter(int index, float value)
{
    if (index == Control)
        return; // arming happens only when the control is set, never on a rate change
    if (index == MeasuringTime)
    {
        measuringSeconds = measuringSecondsFor(value);
        return;
    }
    if (index == Level)
    {
        gainDb = curve.gainDb(value);
        targetGain = dbToGain(gainDb);
        muted = getParameter(Level) == 0.0f;
        return;
    }
    if (!std::isfinite(value))
        return; // a broken breakpoint keeps the last sound one
    float* const curveValues[] = {&curve.b1, &curve.b2, &curve.b3, &curve.b4, &curve.d1,
                                  &curve.d2, &curve.d3, &curve.d4, &curve.d5, &curve.d0};
    *curveValues[index - Breakpoint1] = value;
}

std::wstring fxAutoGain::customText(int index, float value)
{
    if (index == Control)
        return armed ? L"On" : L"Off";
    if (index == MeasuringTime)
        return wstringWithFormat(L"%1.1f sec", measuringSecondsFor(row(index).law.held(value)));
    // The gain that plays: a changed curve takes over only at the next Level
    // change, so the text is not read from the curve as it stands now.
    return wstringWithFormat(L"%1.1f dB", gainDb);
}

std::wstring fxAutoGain::getParameterText(int index, float value)
{
    if (index == Control)
        return value > 0.5f ? L"On" : L"Off";
    return tenthsText(value);
}

IFxCommon::TypeAndValueList fxAutoGain::getParameterTypeAndValueList(int index)
{
    static constexpr float kRanges[Count][2] = {
        {0.0f, 2.0f},     {0.0f, 1.0f},     {0.0f, 1.0f},      {0.75f, 1.0f}, {0.5f, 0.75f},
        {0.25f, 0.5f},    {0.0f, 0.25f},    {0.0f, 12.0f},     {-6.0f, 0.0f}, {-12.0f, -6.0f},
        {-24.0f, -12.0f}, {-48.0f, -24.0f}, {-100.0f, -48.0f},
    };
    if (index == Control)
        return {1, {0.0f, 1.0f, 2.0f}};
    if (index < 0 || index >= Count)
        return FxBase::getParameterTypeAndValueList(index);
    return {0, {kRanges[index][0], kRanges[index][1]}};
}

void fxAutoGain::reset()
{
    samplesMeasured = 0;
    largestGainedPeak = kNoPeak;
    armed = false;
    measuring = false;
}

void fxAutoGain::measure(const ProcessParam& param, int channels)
{
    const float g = currentGain;
    for (int c = 0; c < channels; ++c)
    {
        const float* in = param.ppInputs[c];
        for (int i = 0; i < param.iSamples; ++i)
        {
            const float v = std::fabs(in[i]) * g;
            if (v > kTargetPeak && v > largestGainedPeak)
                largestGainedPeak = v;
        }
    }
    if (!continuous)
        samplesMeasured += param.iSamples;
    if (largestGainedPeak > 0.0f)
    {
        const double db = 20.0 * std::log10(static_cast<double>(kTargetPeak / largestGainedPeak) * targetGain);
        FxBase::setParameter(Level, curve.levelFor(static_cast<float>(db)));
        largestGainedPeak = kNoPeak;
    }
}

float fxAutoGain::applyGain(const float* in, float* out, int n, float smoothing, float& inPeak, float& outPeak)
{
    float gain = currentGain;
    for (int i = 0; i < n; ++i)
    {
        gain = gliderule::InFloat::next(gain, targetGain, smoothing);
        const float x = in[i];
        const float y = muted ? 0.0f : gain * x;
        out[i] = y;
        inPeak = std::max(inPeak, std::fabs(x));
        outPeak = std::max(outPeak, std::fabs(y));
    }
    return gain;
}

void fxAutoGain::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    const int channels = param.iChannels >= 2 ? 2 : 1;
    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, channels, [&] {
        if (armed && samplesMeasured == 0 && !measuring)
        {
            armed = false;
            measuring = true;
        }
        const bool measuringPath = armed || measuring;
        if (measuringPath)
            measure(param, channels);
        const float smoothing = measuringPath ? kMeasuringSmoothing : kPlainSmoothing;
        std::fill(std::begin(peaks), std::end(peaks), 0.0f);
        const Meter inputs[2] = {InputLeft, InputRight};
        const Meter outputs[2] = {OutputLeft, OutputRight};
        // The right channel continues from the gain the left one left behind.
        for (int c = 0; c < channels; ++c)
            currentGain = applyGain(param.ppInputs[c], param.ppOutputs[c], param.iSamples, smoothing, peaks[inputs[c]],
                                    peaks[outputs[c]]);
        if (measuring
            && static_cast<double>(samplesMeasured) >= static_cast<double>(LibCommon::sampleRate) * measuringSeconds)
            reset();
    });
}

int fxAutoGain::realtimeDataSize(int dataId)
{
    return dataId >= 0 && dataId < MeterCount ? static_cast<int>(sizeof(float)) : 0;
}

bool fxAutoGain::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || realtimeDataSize(dataId) == 0 || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    const float db = std::min(gainToDb(peaks[dataId], -72.0f), 6.0f);
    std::memcpy(buffer, &db, sizeof db);
    return true;
}
