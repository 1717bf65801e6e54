/*
 * Sums three swept delay voices onto the dry input. The knobs set glide targets; SweptVoice::run
 * steps its rate and swing, reads the delayed sound and then stores the new sample, and
 * processPair decides which voices reach which output before it feeds the peak meters. Depths are
 * turned into samples at the current rate in applyParameter, so a new sample rate needs them
 * applied again besides the work of prepareForRate.
 */
#include "ORBA2/Modulation/fxTriChorus.h"

#include "Common/MeterData.h"
#include "Common/Modulation/FamilyGlides.h"
#include "Common/Modulation/FlangerLaws.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kTriChorusParameters[fxTriChorus::Count] = {
    {nullptr, 0.0f, law::onOff(L"Mono", L"Stereo", SwitchRule::AtLeast)},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.15f, law::tenths()},
    {nullptr, 0.4f, law::tenths()},
    {nullptr, 0.15f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};
constexpr int kTriChorusLineSamples = 10000;
constexpr double kTriChorusCentreSeconds = 0.005;
// Less than the 5 ms centre, so the delay stays between 1 and 9 ms and the read does not run ahead
// of the newest sample. At 192 kHz, 9 ms is 1728 samples, well within the 10000 of the line.
constexpr float kSwingSeconds = 0.004f;
constexpr float kToneHz = 2500.0f;
constexpr float kTriChorusLevelShare = 0.01f;
constexpr float kMeterAttackMs = 0.5f;
constexpr float kMeterReleaseMs = 750.0f;
constexpr float kMeterJump = 0.04f;
constexpr float kMeterFloorDb = -20.0f;
constexpr float kMeterCeilingDb = 6.0f;
// The knob position at the middle of the rate curve.
constexpr double kRateKnee = 0.7;
} // namespace

fxTriChorus::fxTriChorus() : FirstGenModulationFrame(kTriChorusParameters, Count, Channels::Pair)
{
    for (SweptVoice& v : voices)
    {
        v.line.reserve(kTriChorusLineSamples - 1);
        familyglides::startRate(v.rate, familyglides::kChorusStartHz);
        v.swing.setCoefficient(familyglides::kSwingShare);
    }
    // The chorus fades in from silence.
    level.setCoefficient(kTriChorusLevelShare);
    level.jumpTo(0.0f);
    for (PeakDetector& m : meters)
        setUpMeter(m);
    valueTextFollowsRows = true;
    start();
}

void fxTriChorus::setUpMeter(PeakDetector& meter) const
{
    meter.SetAttackTime(kMeterAttackMs);
    meter.SetReleaseTime(kMeterReleaseMs);
    meter.SetAttackJumpLowerValue(kMeterJump);
    meter.SetSampleRate(sampleRate);
}

// The knob is bent before the taper: 0.7 lands on 0.5 from either piece, and 1 lands on 1. The
// lower 70 % of the travel thus covers the lower half of the taper, which leaves finer control
// over slow sweeps.
float fxTriChorus::rateOf(float x)
{
    const float u = static_cast<double>(x) <= kRateKnee ? x * 5.0f / 7.0f
                                                          : static_cast<float>((static_cast<double>(x) - kRateKnee) *
                                                                                   5.0 / 3.0 +
                                                                               0.5);
    return static_cast<float>(static_cast<double>(audioTaper(u)) * 9.92 + 0.08);
}

void fxTriChorus::prepareForRate()
{
    for (SweptVoice& v : voices)
    {
        v.line.reset();
        v.lowPass.setLPF(kToneHz);
    }
    centreSamples = flangerlaws::samplesOf(kTriChorusCentreSeconds);
    for (PeakDetector& m : meters)
        m.SetSampleRate(sampleRate);
}

void fxTriChorus::applyParameter(int index, float x)
{
    switch (index)
    {
    // Mono is the law's "on" side, so the default of 0 means Stereo.
    case Mode: mono = row(Mode).law.isOn(x); break;
    case LeftDepth: voices[LeftVoice].swing.setTarget(sampleRate * kSwingSeconds * x); break;
    case CentreDepth: voices[CentreVoice].swing.setTarget(sampleRate * kSwingSeconds * x); break;
    case RightDepth: voices[RightVoice].swing.setTarget(sampleRate * kSwingSeconds * x); break;
    case LeftRate: voices[LeftVoice].rate.setTarget(rateOf(x)); break;
    case CentreRate: voices[CentreVoice].rate.setTarget(rateOf(x)); break;
    case RightRate: voices[RightVoice].rate.setTarget(rateOf(x)); break;
    case Level: level.setTarget(x); break;
    default: break;
    }
}

IFxCommon::TypeAndValueList fxTriChorus::getParameterTypeAndValueList(int index)
{
    if (index == Mode)
        return {1, {0.0f, 1.0f}};
    return FirstGenModulationFrame::getParameterTypeAndValueList(index);
}

float fxTriChorus::SweptVoice::run(float written, float centre)
{
    const float hz = rate.step();
    const float depth = swing.step();
    const float delay = std::cos(counter.phase(hz)) * depth + centre;
    // Read before the write: a delay of d lies d - 1 behind the newest sample.
    float y = line.readLinear(static_cast<double>(delay) - 1.0);
    counter.advance(hz);
    line.push(written);
    // Filters what was read, not what is stored, so the line itself stays unfiltered.
    lowPass.LPF_Process(&y, &y, 1);
    return y;
}

void fxTriChorus::processPair(float* const* in, float* const* out, int n, bool stereo)
{
    for (int i = 0; i < n; ++i)
    {
        const float g = level.step();
        const float x0 = in[0][i];
        const float a = voices[LeftVoice].run(x0, centreSamples);
        // With one channel the right voice is not run: its line, sweep and glides stand still, and
        // the mode has no effect.
        if (!stereo)
        {
            const float b = voices[CentreVoice].run(x0, centreSamples);
            out[0][i] = (a + b) * g + x0;
            meters[0].UpdatePeak(out[0][i]);
            continue;
        }
        // Both inputs are read before the first output is written, which matters when in and out
        // share buffers.
        const float x1 = in[1][i];
        const float c = voices[RightVoice].run(x1, centreSamples);
        const float b = voices[CentreVoice].run((x0 + x1) * 0.5f, centreSamples);
        if (mono)
        {
            const float all = g * (a + b + c);
            out[0][i] = x0 + all;
            out[1][i] = all + x1;
        }
        else
        {
            out[0][i] = x0 + g * (a + b);
            out[1][i] = g * (c + b) + x1;
        }
        meters[0].UpdatePeak(out[0][i]);
        meters[1].UpdatePeak(out[1][i]);
    }
}

// A peak of 1 reads 0 dB; a peak of 4, about 12 dB, is held at 6.
float fxTriChorus::meterDb(int channel) const
{
    const float db = gainToDb(meters[channel].GetCurrentPeak(), kMeterFloorDb);
    return std::min(db, kMeterCeilingDb);
}

int fxTriChorus::realtimeDataSize(int dataId)
{
    return dataId == 0 || dataId == 1 ? kMeterDataBytes : 0;
}

bool fxTriChorus::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    // The id doubles as the meter index, so anything but 0 and 1 is turned away before the array
    // is read.
    if (dataId != 0 && dataId != 1)
        return false;
    return writeMeterData(meterDb(dataId), buffer, bufferSize);
}

// Sweeps and glides are left alone, so the level does not fade in again after a reset.
void fxTriChorus::reset()
{
    for (SweptVoice& v : voices)
    {
        v.line.reset();
        clearBrokenStates(v.lowPass);
    }
    // A meter that a non-finite sample reached starts again from silence.
    for (PeakDetector& m : meters)
        if (!std::isfinite(m.GetCurrentPeak()))
        {
            // A fresh detector no longer has its times and sample rate, so it must be set up
            // again.
            m = PeakDetector{};
            setUpMeter(m);
        }
}
