/*
 * Follows the input's magnitude with a two-speed release, derives a gain from the hard-knee law
 * and applies a gliding output gain. The mode switch and the peak reduction knob jointly set the
 * ratio, so a change of either one recomputes it. One output meter serves both level readings at
 * different offsets, and the reduction reading takes the law's last gain.
 */
#include "ORBA/Compressor/fxLA2AComp.h"

#include "Dynamics/EnvelopeCoefficient.h"
#include "mivoAmp/AmpChoices.h"

#include <cmath>

namespace
{
constexpr float kOrbaLA2ACompAttackSeconds = 0.01f;
constexpr float kFastReleaseSeconds = 0.06f;
constexpr float kSlowReleaseSeconds = 2.5f;
constexpr double kOrbaLA2ACompMeterLimits[] = {0.3, 0.7};

const wchar_t* const kOrbaLA2ACompMeterWords[] = {L"Output +10", L"GR", L"Output +4"};
constexpr ParameterRow kOrbaLA2ACompKnobs[fxLA2AComp::Count] = {
    {nullptr, 0.0f, law::onOff(L"LIMIT", L"COMPRESS", SwitchRule::AtLeast, 0.5f)},
    {nullptr, 0.0f, law::linear(100.0f, 0.0f, L"", 0)},
    {nullptr, 0.5f, law::linear(100.0f, 0.0f, L"", 0)},
    {nullptr, 0.0f, law::custom()},
};

int orbaLA2ACompMeterFor(float x)
{
    return ampchoice::knobRange(x, kOrbaLA2ACompMeterLimits, 2);
}
} // namespace

fxLA2AComp::fxLA2AComp() : CompressorFrame(kOrbaLA2ACompKnobs, Count, MeterCount), meter(1e-5f, 0.4f, 0.0f)
{
    output.setCoefficient(0.01f);
    start();
}

void fxLA2AComp::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    attackShare = envelopeCoefficient(kOrbaLA2ACompAttackSeconds, rate);
    fastReleaseShare = envelopeCoefficient(kFastReleaseSeconds, rate);
    slowReleaseShare = envelopeCoefficient(kSlowReleaseSeconds, rate);
    meter.setRate(rate);
}

void fxLA2AComp::applyParameter(int index, float x)
{
    switch (index)
    {
    case Mode:
        limitMode = row(Mode).law.isOn(x);
        // The mode selects the ratio formula, so the stored peak reduction is applied again;
        // without this the old ratio would remain until that knob moved.
        applyParameter(PeakReduction, value(PeakReduction));
        break;
    // Gives a gain of 1 to 10, or 0 to 20 dB; x = 0.5 gives 3.16, which is 10 dB.
    case Gain: output.setTarget(std::pow(10.0f, x)); break;
    case PeakReduction:
        // This equals -40 * x: no reduction puts the threshold at 0 dB, full reduction at -40 dB.
        law.setThreshold(40.0f * (1.0f - x) - 40.0f);
        // At x = 0.5 the ratio is 95 when limiting and 2 when compressing. Over the whole knob it
        // spans 90 to 100 or 1 to 3.
        law.setRatio(limitMode ? 10.0f * x + 90.0f : 2.0f * x + 1.0f);
        break;
    case MeterSelection: selectedMeter = orbaLA2ACompMeterFor(x); break;
    default: break;
    }
}

std::wstring fxLA2AComp::customText(int, float x)
{
    // Only the meter selection uses the custom law, so the index is ignored.
    return kOrbaLA2ACompMeterWords[orbaLA2ACompMeterFor(x)];
}

IFxCommon::TypeAndValueList fxLA2AComp::getParameterTypeAndValueList(int index)
{
    if (index == Mode)
        return {1, {0.0f, 1.0f}};
    // The values 0, 0.5 and 1 land on either side of the limits 0.3 and 0.7, one in each range.
    if (index == MeterSelection)
        return {2, {0.0f, 0.5f, 1.0f}};
    return FxCommon::getParameterTypeAndValueList(index);
}

float fxLA2AComp::trackEnvelope(float magnitude)
{
    // Release comes first on every sample, fast while the envelope is above holdLevel and slow
    // below it. After a rise to 0.8 the hold level is 0.4, so in silence the envelope drops
    // quickly to 0.4 and then fades with the 2.5 s release.
    envelope -= (envelope > holdLevel ? fastReleaseShare : slowReleaseShare) * envelope;
    if (magnitude > envelope)
    {
        envelope = static_cast<float>(static_cast<double>(envelope) +
                                      static_cast<double>(attackShare) * (static_cast<double>(magnitude) - envelope));
        // Updated only on a rise, so the switching point stays put during the whole decay that
        // follows.
        holdLevel = 0.5f * envelope;
    }
    return envelope;
}

void fxLA2AComp::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float outputGain = output.step();
        const float x = in[i];
        const float gain = law.gainFor(trackEnvelope(std::fabs(x)));
        out[i] = outputGain * (gain * x);
        // Metered after the output gain, so the gain knob moves the level readings too.
        meter.add(std::fabs(out[i]));
    }
}

float fxLA2AComp::getCurrentReducedGain()
{
    return reductionReading.read(law.lastGain());
}

float fxLA2AComp::meterReading(int dataId)
{
    switch (dataId)
    {
    // A level of 10 dB reads as 0 here, while the default case puts its 0 at 4 dB.
    case OutputPlus10: return clampReading(meter.readingDb() - 10.0f, -20.0f, 3.0f);
    case ReductionMeter: return clampReading(getCurrentReducedGain(), -100.0f, 0.0f);
    default: return clampReading(meter.readingDb() - 4.0f, -20.0f, 3.0f);
    }
}

void fxLA2AComp::reset()
{
    // A NaN envelope cannot recover by itself: the release keeps it NaN and the comparison with
    // the magnitude is false. Both values restart together because holdLevel is derived from the
    // envelope.
    if (!std::isfinite(envelope) || !std::isfinite(holdLevel))
    {
        envelope = 0.0f;
        holdLevel = 0.0f;
    }
    meter.clearBrokenStates();
    reductionReading.clearBrokenStates();
}
