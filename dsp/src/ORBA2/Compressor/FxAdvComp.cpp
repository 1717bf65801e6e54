/*
 * Computes a compressor gain from the filtered input and blends the compressed signal with a dry
 * one. applyParameter turns knob values into targets, law settings and envelope shares, and
 * processChannel glides towards the targets sample by sample. There the signal takes input gain,
 * both filters, detector, envelope and gain law in turn, then the output gain and the mix. The
 * last gain stays in meterGain, where the reduction meter picks it up. The RMS window and its
 * running sum describe the same samples, so they are cleared together.
 */
#include "ORBA2/Compressor/FxAdvComp.h"

#include "Core/Decibels.h"
#include "Core/Glide.h"
#include "Core/StringFormat.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "Dynamics/WindowedPeakMeter.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr int kLookaheadRing = 44100;
constexpr float kFilterQ = 0.7f;
constexpr float kAdvCompSmoothingShare = 0.01f;
// Ten times the share of the other glides, so the threshold settles sooner than the gains and the
// mix.
constexpr float kThresholdShare = 0.1f;

constexpr ParameterRow kAdvCompKnobs[FxAdvComp::Count] = {
    {nullptr, 0.5f, law::linear(40.0f, -20.0f, L"dB", 0)},
    {nullptr, 0.66f, law::custom()},
    {nullptr, 0.4f, law::custom()},
    {nullptr, 0.25f, law::custom()},
    {nullptr, 0.5f, law::custom()},
    {nullptr, 0.6f, law::linear(40.0f, -20.0f, L"dB", 1)},
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF", SwitchRule::AtLeast, 0.5f)},
    {nullptr, 0.0f, law::onOff(L"RMS", L"PEAK", SwitchRule::Above, 0.5f)},
    {nullptr, 0.0f, law::linear(130.0f, 20.0f, L"Hz", 0)},
    {nullptr, 1.0f, law::custom()},
    {nullptr, 0.0f, law::tenths()},
};

// 0 .. -20 dB over the first 0.66 of the knob, -20 .. -40 dB over the rest.
float advCompThresholdFor(float x)
{
    // Compared in double: 0.66f is slightly above 0.66, so the default knob takes the second
    // branch, whose slope term is then 0, and gives exactly -20 dB.
    if (static_cast<double>(x) < 0.66)
        return -20.0f * x / 0.66f;
    return -20.0f - 20.0f * (x - 0.66f) / 0.34f;
}

// 1:1 at the bottom of the knob, 20:1 at the top.
float ratioFor(float x)
{
    return 1.0f + 19.0f * audioTaper(x);
}

// 20 us .. 1 ms on the audio taper over the first half, then 1 .. 30 ms.
float attackMsFor(float x)
{
    // Both branches give 1 ms at 0.5, so the curve has no jump there; 0.75 gives 1 + 29 * 0.5 =
    // 15.5 ms.
    if (x <= 0.5f)
        return (20.0f + 980.0f * audioTaper(2.0f * x)) / 1000.0f;
    return 1.0f + 29.0f * (2.0f * x - 1.0f);
}

float releaseMsFor(float x)
{
    const float ms = 50.0f + 1050.0f * audioTaper(x);
    // The last stretch snaps to the full value: a taper of 0.999 gives 1098.95 ms, which becomes
    // 1100.
    return ms >= 1098.0f ? 1100.0f : ms;
}

float lowPassFor(float x)
{
    const float hz = 1000.0f + 9000.0f * audioTaper(x);
    // Snaps like the release: a taper of 0.995 gives 9955 Hz, which becomes 10000.
    return hz >= 9950.0f ? 10000.0f : hz;
}

std::wstring advCompAttackText(float ms)
{
    const wchar_t* format = ms < 1.0f ? L"%1.2fms" : (ms < 10.0f ? L"%1.1fms" : L"%1.0fms");
    return wstringWithFormat(format, static_cast<double>(ms));
}

float meterDb(const PeakDetector& meter)
{
    return clampReading(gainToDb(meter.GetCurrentPeak()), -20.0f, 3.0f);
}
} // namespace

FxAdvComp::FxAdvComp() : CompressorFrame(kAdvCompKnobs, Count, MeterCount)
{
    // The ring keeps this size at every rate; the 1 ms read offset is far shorter, 192 samples
    // even at 192 kHz.
    lookaheadLine.prepare(kLookaheadRing);
    wet.growTo(kMaxChunkSamples);
    dry.growTo(kMaxChunkSamples);
    setUpMeter(inputMeter);
    setUpMeter(outputMeter);
    start();
}

void FxAdvComp::setUpMeter(PeakDetector& meter)
{
    // A fresh detector drops the old level, which is how reset() restarts a broken meter; its
    // settings go with it and must all be set again.
    meter = PeakDetector();
    meter.SetAttackTime(0.5f);
    meter.SetReleaseTime(750.0f);
    meter.SetAttackJumpLowerValue(0.04f);
    meter.SetSampleRate(LibCommon::sampleRate);
}

void FxAdvComp::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    rmsLength = static_cast<int>(std::floor(0.01f * rate));
    // The length divides the sum in detectorValue, so it must not reach 0, as it would below 100
    // Hz.
    if (rmsLength < 1)
        rmsLength = 1;
    rmsWindow.prepare(rmsLength);
    rmsWindow.reset();
    rmsWindow.rewind();
    // The sum must match the emptied window, or later subtractions would leave a constant error in
    // it.
    rmsSum = 0.0;
    // Rounded down to whole samples: 44.1 becomes 44 at 44100 Hz.
    lookaheadDelay = static_cast<int>(std::floor(0.001f * rate));
    inputMeter.SetSampleRate(rate);
    outputMeter.SetSampleRate(rate);
}

void FxAdvComp::applyParameter(int index, float x)
{
    const float rate = LibCommon::sampleRate;
    switch (index)
    {
    case InputGain:
        inputDb = row(index).law.value(x);
        inputTarget = dbToGain(inputDb);
        break;
    case Threshold:
        thresholdDb = advCompThresholdFor(x);
        // The law gets the knob's threshold at once; processChannel hands it the gliding copy with
        // each sample.
        law.setThreshold(thresholdDb);
        law.setKnee(value(Knee));
        break;
    case Ratio: law.setRatio(ratioFor(x)); break;
    case Attack:
        attackSeconds = attackMsFor(x) / 1000.0f;
        // The share is worked out for the current rate, so a new rate needs attack and release
        // applied again.
        envelope.setAttackShare(envelopeCoefficient(attackSeconds, rate));
        break;
    case Release:
        releaseSeconds = releaseMsFor(x) / 1000.0f;
        envelope.setReleaseShare(envelopeCoefficient(releaseSeconds, rate));
        break;
    case OutputGain:
        outputDb = row(index).law.value(x);
        outputTarget = dbToGain(outputDb);
        break;
    case Mix: mixTarget = x; break;
    case Knee: law.setKnee(x); break;
    case Lookahead: lookaheadOn = row(index).law.isOn(x); break;
    case Detector: rmsDetector = row(index).law.isOn(x); break;
    case HighPass: highPass.setHP(0.0f, row(index).law.value(x), kFilterQ); break;
    case LowPass:
        lowPassFrequency = lowPassFor(x);
        lowPass.setLP(0.0f, lowPassFrequency, kFilterQ);
        break;
    default: break;
    }
}

IFxCommon::TypeAndValueList FxAdvComp::getParameterTypeAndValueList(int index)
{
    if (index == Lookahead || index == Detector)
        return {1, {0.0f, 1.0f}};
    return FxCommon::getParameterTypeAndValueList(index);
}

std::wstring FxAdvComp::getParameterText(int index)
{
    // The mix shows where it has glided to, the rest what the knob sets.
    if (index == Mix)
        return wstringWithFormat(L"%1.0f%%", static_cast<double>(100.0f * shownMix.load(std::memory_order_relaxed)));
    return CompressorFrame::getParameterText(index);
}

// Uses the same mapping functions as applyParameter, so a changed range shows up in both sound and
// text.
std::wstring FxAdvComp::customText(int index, float x)
{
    switch (index)
    {
    case Threshold: return wstringWithFormat(L"%1.0fdB", static_cast<double>(advCompThresholdFor(x)));
    case Ratio: return wstringWithFormat(L"%1.1f:1", static_cast<double>(ratioFor(x)));
    case Attack: return advCompAttackText(attackMsFor(x));
    case Release: return wstringWithFormat(L"%1.0fms", static_cast<double>(releaseMsFor(x)));
    case Mix: return wstringWithFormat(L"%1.0f%%", static_cast<double>(100.0f * x));
    case LowPass: return wstringWithFormat(L"%1.0fHz", static_cast<double>(lowPassFor(x)));
    default: return tenthsText(x);
    }
}

float FxAdvComp::detectorValue(float w)
{
    const float square = w * w;
    // The oldest square leaves as the new one enters, so the cost doesn't grow with the window.
    // This runs in peak mode too, which keeps the window current for a switch to RMS.
    rmsSum -= rmsWindow.exchangeOldest(square);
    rmsSum += square;
    // Float rounding of the running sum could leave it just below 0 in silence.
    if (rmsSum < 0.0)
        rmsSum = 0.0;
    // Divides by the full length even while the window fills: with 441 samples, a steady 0.5 reads
    // 0.5 only once the sum reaches 110.25.
    if (rmsDetector)
        return static_cast<float>(std::sqrt(rmsSum / rmsLength));
    return std::fabs(w);
}

float FxAdvComp::delayed(float w)
{
    lookaheadLine.write(w);
    return lookaheadLine.sampleBehind(lookaheadDelay);
}

void FxAdvComp::processChannel(float* in, float* out, int n)
{
    float* w = wet.growTo(n);
    float* d = dry.growTo(n);
    for (int i = 0; i < n; ++i)
    {
        smoothedInput = gliderule::InFloat::next(smoothedInput, inputTarget, kAdvCompSmoothingShare);
        w[i] = smoothedInput * in[i];
        // Metered after the input gain but before the filters.
        inputMeter.UpdatePeak(w[i]);
    }
    // The filters run before the detector, so what they remove can't trigger compression.
    highPass.process(w, w, n);
    lowPass.process(w, w, n);
    for (int i = 0; i < n; ++i)
    {
        smoothedThreshold = gliderule::InFloat::next(smoothedThreshold, thresholdDb, kThresholdShare);
        const float level = compressorLevelDb(envelope.track(detectorValue(w[i])));
        meterGain = dbToGain(law.gainChangeDb(level, smoothedThreshold));
        if (lookaheadOn)
        {
            // The gain comes from the newest sample but acts on one 1 ms older, so it can start
            // falling before a peak arrives.
            d[i] = delayed(w[i]);
            w[i] = meterGain * d[i];
        }
        else
        {
            w[i] = meterGain * w[i];
        }
    }
    for (int i = 0; i < n; ++i)
    {
        // Mix and gains start at 0 after construction, so the output begins as the dry signal and
        // moves towards the mix.
        smoothedMix = gliderule::InFloat::next(smoothedMix, mixTarget, kAdvCompSmoothingShare);
        smoothedOutput = gliderule::InFloat::next(smoothedOutput, outputTarget, kAdvCompSmoothingShare);
        const float wetSample = smoothedOutput * w[i];
        // With lookahead on, w runs late, so the dry part comes from d, which is equally late.
        // That copy has passed input gain and filters, while in[i] has not.
        const float drySample = lookaheadOn ? d[i] : in[i];
        out[i] = (1.0f - smoothedMix) * drySample + smoothedMix * wetSample;
        outputMeter.UpdatePeak(out[i]);
    }
    shownMix.store(smoothedMix, std::memory_order_relaxed);
}

float FxAdvComp::getCurrentReducedGain()
{
    return reductionReading.read(meterGain);
}

float FxAdvComp::meterReading(int dataId)
{
    switch (dataId)
    {
    case InputMeter: return meterDb(inputMeter);
    case ReductionMeter: return clampReading(getCurrentReducedGain(), -20.0f, 0.0f);
    default: return meterDb(outputMeter);
    }
}

void FxAdvComp::reset()
{
    envelope.clearBrokenStates();
    reductionReading.clearBrokenStates();
    if (!std::isfinite(meterGain))
        meterGain = 1.0f;
    // Adding and subtracting can't bring a non-finite sum back, and the window may hold the bad
    // square, so both restart.
    if (!std::isfinite(rmsSum))
    {
        rmsWindow.reset();
        rmsSum = 0.0;
    }
    lookaheadLine.clearNonFinite();
    for (PeakDetector* meter : {&inputMeter, &outputMeter})
        if (!std::isfinite(meter->GetCurrentPeak()))
            setUpMeter(*meter);
    // The filter histories restart unconditionally, unlike the states tested above.
    highPass.reset();
    lowPass.reset();
}
