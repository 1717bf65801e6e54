/*
 * Limits each sample, applies make-up gain up to the ceiling and, if switched on, adds dither
 * noise to the finished block. applyParameter turns stored values into levels, coefficients and
 * dither settings; limit uses them per sample and hands its input, output and reduction to
 * measure, which fills the meters that getRealtimeData reports. Limiting has two stages: an
 * envelope sets the reduction against the threshold, then the make-up gain itself is lowered when
 * a sample would still pass the ceiling.
 */
#include "Mastering/fxDithering.h"

#include "Core/Glide.h"
#include "Core/StringFormat.h"
#include "Dynamics/EnvelopeCoefficient.h"
#include "Mastering/MasteringLaws.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr ParameterLaw kDitheringKnob = law::custom();

// The rows stand in the order of fxDithering::Parameter. The 0.002 falls on OutputBits, where
// FloatToBitDepth reads it as 16.
constexpr ParameterRow kDitheringParameters[fxDithering::Count] = {
    {nullptr, 1.0f, kDitheringKnob}, {nullptr, 1.0f, kDitheringKnob}, {nullptr, 1.0f, kDitheringKnob},
    {nullptr, 0.0f, kDitheringKnob}, {nullptr, 0.0f, kDitheringKnob}, {nullptr, 0.002f, kDitheringKnob},
    {nullptr, 0.0f, kDitheringKnob}, {nullptr, 0.0f, kDitheringKnob}, {nullptr, 0.0f, kDitheringKnob},
    {nullptr, 0.0f, kDitheringKnob}, {nullptr, 0.0f, kDitheringKnob}, {nullptr, 0.0f, kDitheringKnob},
    {nullptr, 0.0f, kDitheringKnob},
};

// Limiter attack: a 10 us time constant.
constexpr double kDitheringAttackSeconds = 0.00001;
// Meter window: 50 ms.
constexpr float kMeterWindowSeconds = 0.05f;

} // namespace

fxDithering::fxDithering() : FxBase(kDitheringParameters, Count)
{
    start();
}

bool fxDithering::isMeter(int index)
{
    return index == InputPeakMeter || index == OutputPeakMeter || index == GainReductionMeter
           || index == InstantReductionMeter;
}

void fxDithering::setParameter(int index, float value)
{
    // Meter slots are outputs, so writes to them are dropped.
    if (!isMeter(index))
        FxBase::setParameter(index, value);
}

// Selectors are exact codes in steps of 0.001, compared with == against float literals; a value
// merely close to a code counts as none.
DitheringDSP::DitherType fxDithering::FloatToDitherTyoe(float x)
{
    if (x == 0.001f)
        return DitheringDSP::Rectangular;
    if (x == 0.002f)
        return DitheringDSP::Triangular;
    return DitheringDSP::DitherNone;
}

int fxDithering::FloatToBitDepth(float x)
{
    if (x == 0.0f)
        return 8;
    if (x == 0.001f)
        return 12;
    if (x == 0.003f)
        return 20;
    if (x == 0.004f)
        return 24;
    // Covers 0.002 as well as values that match no code.
    return 16;
}

DitheringDSP::NoiseShapingType fxDithering::FloatToNoiseShapingType(float x)
{
    if (x == 0.001f)
        return DitheringDSP::HighPass;
    if (x == 0.002f)
        return DitheringDSP::Nyquist;
    if (x == 0.003f)
        return DitheringDSP::Psych5;
    if (x == 0.004f)
        return DitheringDSP::Psych9;
    return DitheringDSP::ShapingNone;
}

void fxDithering::prepareForRate()
{
    // Retuned for the running rate; the release follows when its value is applied again.
    attackCoefficient = envelopeCoefficient(kDitheringAttackSeconds, sampleRate);
}

void fxDithering::applyParameter(int index, float x)
{
    switch (index)
    {
    case Threshold:
        thresholdDb = -30.0f * (1.0f - x);
        calculateMakeupGain();
        break;
    case Ceiling:
        ceilingDb = -30.0f * (1.0f - x);
        calculateMakeupGain();
        break;
    case Release:
        releaseMs = 999.99f * x + 0.01f;
        releaseCoefficient = envelopeCoefficient(releaseMs * 0.001, sampleRate);
        break;
    case DitherOn: ditherOn = x > 0.5f; break;
    case DitherKind: dither.SetDitherType(FloatToDitherTyoe(x)); break;
    case OutputBits:
        outputBits = FloatToBitDepth(x);
        [[fallthrough]];
    case BitDepthStore:
        // Both cases pass on the depths and then the dither bits again; BitDepthStore itself
        // ignores x.
        dither.SetInOutBitDepth(inputBits, outputBits);
        dither.SetDitherBit(ditherBits);
        break;
    case DitherBits:
        ditherBits = x == 0.0f ? 1 : 2;
        dither.SetDitherBit(ditherBits);
        break;
    case NoiseShaping: dither.SetNoiseShaping(FloatToNoiseShapingType(x)); break;
    default: break;
    }
}

void fxDithering::calculateMakeupGain()
{
    // Puts a 0 dB peak on the ceiling: with threshold -10 and ceiling -1, the limiter takes off
    // 9.99 dB and the make-up adds 8.99 dB, giving -1 dB.
    makeupTarget = std::pow(10.0f, (ceilingDb - thresholdDb * (1.0f - 1.0f / ratio)) / 20.0f);
    // Discards any lowering that limit had made, so the gain starts again from the target.
    makeup = makeupTarget;
    ceilingGain = std::pow(10.0f, ceilingDb / 20.0f);
}

float fxDithering::limit(float x)
{
    envelope = envelope - releaseCoefficient * envelope;
    const float level = std::fabs(x);
    if (level > envelope)
        envelope = gliderule::InFloat::next(envelope, level, attackCoefficient);
    // An envelope of 0 gives minus infinity, which lies under the threshold and so means no
    // reduction.
    const float levelDb = 20.0f * std::log10(envelope);
    const float reductionDb = levelDb > thresholdDb ? (levelDb - thresholdDb) * (1.0f / ratio - 1.0f) : 0.0f;
    float y = std::pow(10.0f, reductionDb / 20.0f) * x * makeup;
    const float magnitude = std::fabs(y);
    if (magnitude > ceilingGain)
    {
        // With a ceiling of 1, a make-up of 2 and an unscaled value of 0.8, y would be 1.6; the
        // make-up drops to 1.25 at once, and later samples start from there.
        const float unscaled = y / makeup;
        makeup = ceilingGain / std::fabs(unscaled);
        y = std::copysign(ceilingGain, unscaled); // exactly the ceiling, whatever the rounding of the quotient
    }
    else if (magnitude < ceilingGain && makeup < makeupTarget)
    {
        makeup += (makeupTarget - makeup) / sampleRate; // about one second to recover
    }
    measure(x, y, reductionDb);
    return y;
}

void fxDithering::measure(float x, float y, float reductionDb)
{
    // At 44100 Hz a window gathers 2205 samples; the next one publishes the readings and is not
    // itself measured.
    if (static_cast<float>(windowCounter) < kMeterWindowSeconds * sampleRate)
    {
        runningInputPeak = std::fmax(runningInputPeak, std::fabs(x));
        runningOutputPeak = std::fmax(runningOutputPeak, std::fabs(y));
        windowMinimumDb = std::fmin(windowMinimumDb, reductionDb);
        ++windowCounter;
        return;
    }
    windowCounter = 0;
    inputPeakDb = mastering::peakDb(runningInputPeak);
    outputPeakDb = mastering::peakDb(runningOutputPeak);
    runningInputPeak = runningOutputPeak = 0.0f;
    // Deeper reduction shows at once, while a shallower one eases back window by window.
    if (windowMinimumDb < shownReductionDb)
        shownReductionDb = windowMinimumDb;
    else if (windowMinimumDb > shownReductionDb)
        shownReductionDb = gliderule::InFloat::next(shownReductionDb, windowMinimumDb, 0.2f);
    windowMinimumDb = 0.0f;
}

void fxDithering::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = limit(in[i]);
    // The peaks were measured inside limit, so the output meter shows the signal before the noise.
    if (ditherOn)
        dither.process(out, out, n);
}

void fxDithering::reset()
{
    if (!std::isfinite(envelope))
        envelope = 0.0f;
    // limit divides by makeup, so a value of 0 must not survive here.
    if (!std::isfinite(makeup) || makeup <= 0.0f)
        makeup = makeupTarget;
    if (!std::isfinite(runningInputPeak) || !std::isfinite(runningOutputPeak) || !std::isfinite(windowMinimumDb)
        || !std::isfinite(shownReductionDb))
    {
        runningInputPeak = runningOutputPeak = windowMinimumDb = shownReductionDb = 0.0f;
    }
}

int fxDithering::realtimeDataSize(int dataId)
{
    return isMeter(dataId) ? static_cast<int>(sizeof(float)) : 0;
}

bool fxDithering::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (buffer == nullptr || !isMeter(dataId) || bufferSize < static_cast<int>(sizeof(float)))
        return false;
    // Three meters give readings from closed windows; the instant one reads the window still being
    // gathered.
    float reading = 0.0f;
    if (dataId == InputPeakMeter)
        reading = inputPeakDb;
    else if (dataId == OutputPeakMeter)
        reading = outputPeakDb;
    else if (dataId == GainReductionMeter)
        reading = shownReductionDb;
    else
        reading = std::fmin(0.0f, windowMinimumDb);
    std::memcpy(buffer, &reading, sizeof(reading));
    return true;
}

std::wstring fxDithering::customText(int index, float)
{
    // Prints the applied state and ignores the value passed in, so the text follows
    // applyParameter.
    switch (index)
    {
    case Threshold: return wstringWithFormat(L"%1.1f", thresholdDb);
    case Ceiling: return wstringWithFormat(L"%1.1f", ceilingDb);
    case Release: return wstringWithFormat(L"%1.2fms", releaseMs);
    default: return {};
    }
}
