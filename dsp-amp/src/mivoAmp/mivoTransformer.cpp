#include "mivoAmp/mivoTransformer.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/FastPow.h"
#include "Core/Glide.h"
#include "Core/StringFormat.h"
#include "Core/UnitRange.h"
#include "Core/VectorOps.h"
#include "mivoAmp/TransformerLaws.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// A tube rectifier sags earlier and louder than a solid-state one: the GZ 34
// (code 0) raises the threshold 3 dB, any other tube lowers it 3 dB and costs
// 3 dB of level.
constexpr float kGz34OffsetDb = 3.0f;
constexpr float kOtherTubeOffsetDb = -3.0f;
constexpr float kOtherTubeGain = 0.707f;

constexpr float kMakeupSmoothing = 0.1f; // share per sample
constexpr float kLevelGlide = 0.01f;     // share per sample
// Keeps the hard-knee formula finite in silence.
constexpr float kEnvelopeFloor = 1.0e-5f;

// The band the limiter acts on.
constexpr float kBandLowHz = 1860.0f, kBandHighHz = 4640.0f, kBandQ = 0.7f;
// The limiter's fixed settings (normalised): 0 dB gain, 9.75 ms attack,
// 840 ms release, ratio 70.3.
constexpr float kLimiterGain = 0.5f, kLimiterAttack = 0.093f, kLimiterRelease = 0.414f, kLimiterRatio = 0.67f;

// Solid-state rectifier, GZ 34, 0 dB in and out, American transformer, fast sag.
constexpr ParameterRow kParameters[mivoTransformer::kNumParameters] = {
    {nullptr, 1.0f, law::custom()}, {nullptr, 0.0f, law::custom()}, {nullptr, 0.5f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.3f, law::custom()}, {nullptr, 0.7f, law::custom()},
    {nullptr, 0.5f, law::custom()}, {nullptr, 0.5f, law::custom()}, {nullptr, 0.0f, law::custom()},
    {nullptr, 0.0f, law::tenths()}, {nullptr, 0.0f, law::tenths()},
};

float toDb(float gain)
{
    return 20.0f * std::log10(gain);
}

typedef float TransformerFloats4 __attribute__((vector_size(16)));
typedef std::int32_t TransformerInts4 __attribute__((vector_size(16)));

// The hard knee's bases over a block: e (raised to the floor) / kneeGain
// from the threshold up, else 1 (whose every power is exactly 1). Four lanes
// at a time with the division on every lane and the knee selected: a
// division under a condition is not vectorised. bases may be envelopes.
// True when some envelope reached the threshold (a NaN counts, as its power
// is the library's NaN).
bool transformerKneeBases(const float* envelopes, float* bases, float threshold, float kneeGain, int n)
{
    TransformerInts4 reached = {0, 0, 0, 0};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        TransformerFloats4 e;
        std::memcpy(&e, envelopes + i, sizeof e);
        e = e < kEnvelopeFloor ? TransformerFloats4{kEnvelopeFloor, kEnvelopeFloor, kEnvelopeFloor, kEnvelopeFloor} : e;
        const TransformerInts4 below = threshold > e;
        const TransformerFloats4 b = below ? TransformerFloats4{1.0f, 1.0f, 1.0f, 1.0f} : e / kneeGain;
        reached |= ~below;
        std::memcpy(bases + i, &b, sizeof b);
    }
    bool over = (reached[0] | reached[1] | reached[2] | reached[3]) != 0;
    for (; i < n; ++i)
    {
        const float e = envelopes[i] < kEnvelopeFloor ? kEnvelopeFloor : envelopes[i];
        const bool below = threshold > e;
        bases[i] = below ? 1.0f : e / kneeGain;
        over = over || !below;
    }
    return over;
}
} // namespace

mivoTransformer::mivoTransformer() : FxBase(kParameters, kNumParameters)
{
    makeupSmoother.setSmoothCoeff(kMakeupSmoothing);
    bandBuffer.growTo(kMaxChunkSamples);
    restBuffer.growTo(kMaxChunkSamples);
    start();
}

void mivoTransformer::prepareForRate()
{
    bandLimiter.setSampleRate(sampleRate);
    bandLimiter.setGain(kLimiterGain);
    bandLimiter.setAttack(kLimiterAttack);
    bandLimiter.setRelease(kLimiterRelease);
    bandLimiter.setRatio(kLimiterRatio);
    bandHighPass.setHP(0.0f, kBandLowHz, kBandQ);
    bandLowPass.setLP(0.0f, kBandHighHz, kBandQ);
}

void mivoTransformer::applyParameter(int index, float raw)
{
    using namespace transformerlaw;
    // The knob laws hold their shape only inside 0..1: outside it the attack
    // time turns negative and the threshold positive. Stored values stay as given.
    const float v = clampUnit(raw);
    switch (index)
    {
    case RectifierType: solidState = raw > 0.5f; break;
    case RectifierTube:
        if (raw == 0.0f)
        {
            rectifierOffsetDb = kGz34OffsetDb;
            rectifierGain = 1.0f;
        }
        else
        {
            rectifierOffsetDb = kOtherTubeOffsetDb;
            rectifierGain = kOtherTubeGain;
        }
        applyParameter(Threshold, value(Threshold));
        break;
    case InputLevel: inputLevel = levelGain(v); break;
    case Ratio:
        ratio = transformerlaw::ratio(v, ratioExponent);
        applyMakeup();
        break;
    case Attack:
        attackTime = (attackMinMs + attackRangeMs * attackShare(v)) / 1000.0f;
        sagFollower.setAttack(attackTime, sampleRate);
        break;
    case Release:
        releaseTime = (releaseMinMs + releaseRangeMs * releaseShare(v)) / 1000.0f;
        sagFollower.setRelease(releaseTime, sampleRate);
        break;
    case Threshold:
        threshold = dbToGain(transformerlaw::thresholdDb(rectifierOffsetDb, v));
        thresholdDb = toDb(threshold);
        kneeWidth = kneeFactor * -thresholdDb;
        kneeLow = thresholdDb - kneeWidth / 2.0f;
        kneeHigh = thresholdDb + kneeWidth / 2.0f;
        applyMakeup();
        break;
    case OutputLevel: outputLevel = levelGain(v); break;
    case TransformerType:
    {
        const transformerlaw::TransformerType& t = transformerType(raw);
        transformerPeak.setPK(t.peakDb, t.peakHz, t.peakQ);
        transformerShelf.setHS(t.shelfDb, t.shelfHz, t.shelfQ);
        break;
    }
    case SagSpeed:
    {
        const transformerlaw::SagSpeed& s = sagSpeed(raw);
        ratioExponent = s.ratioExponent;
        attackMinMs = s.attackMinMs;
        attackRangeMs = s.attackRangeMs;
        releaseMinMs = s.releaseMinMs;
        releaseRangeMs = s.releaseRangeMs;
        for (int reapplied : {Ratio, Attack, Release})
            applyParameter(reapplied, value(reapplied));
        break;
    }
    case LimiterThreshold: bandLimiter.setThreshold(raw); break;
    default: break;
    }
}

void mivoTransformer::applyMakeup()
{
    makeupTarget = transformerlaw::makeupGain(threshold, ratio);
}

// Gain of the sag stage for an envelope e (at least the floor).
float mivoTransformer::sagGainFor(float e) const
{
    return sagGainAt(e, dbToGain(currentThresholdDb));
}

float mivoTransformer::sagGainAt(float e, float kneeGain) const
{
    const float slope = 1.0f / ratio - 1.0f;
    const auto hardKnee = [&] { return threshold > e ? 1.0f : std::pow(e / kneeGain, slope); };
    if (solidState)
        return hardKnee();
    // The floor reads -100 dB, below every knee (the highest starts at -3.75 dB).
    const float level = toDb(e);
    if (level <= kneeLow)
        return 1.0f;
    if (level < kneeHigh)
    {
        const float over = level - kneeLow;
        return dbToGain(-over * over / kneeWidth * -slope / 2.0f);
    }
    return hardKnee();
}

bool mivoTransformer::levelsAtRest() const
{
    const auto rests = [](float current, float target) {
        return gliderule::InFloat::next(current, target, kLevelGlide) == current;
    };
    return rests(currentOutputLevel, outputLevel) && rests(currentInputLevel, inputLevel)
           && rests(currentThresholdDb, thresholdDb) && makeupSmoother.smoothRestsAt(makeupTarget);
}

void mivoTransformer::sagGainsAt(const float* envelopes, float* gains, float kneeGain, int n) const
{
    if (!solidState)
    {
        for (int i = 0; i < n; ++i)
            gains[i] = sagGainAt(envelopes[i] < kEnvelopeFloor ? kEnvelopeFloor : envelopes[i], kneeGain);
        return;
    }
    // The hard knee of sagGainAt over the block: the power for every sample
    // in one vector pass (within 1 ulp of the library's). A block wholly
    // below the threshold keeps its gains of exactly 1 without it.
    const float slope = 1.0f / ratio - 1.0f;
    if (transformerKneeBases(envelopes, gains, threshold, kneeGain, n))
        fast_pow::pow(gains, slope, gains, n);
}

float mivoTransformer::sagGainForEnvelope(float envelope) const
{
    return sagGainFor(envelope < kEnvelopeFloor ? kEnvelopeFloor : envelope);
}

void mivoTransformer::sagGainsForEnvelopes(const float* envelopes, float* gains, int n) const
{
    sagGainsAt(envelopes, gains, kneeGainNow(), n);
}

float mivoTransformer::kneeGainNow() const
{
    // At rest the threshold stands still: one power per move, not per block.
    if (!(cachedKneeDb == currentThresholdDb))
    {
        cachedKneeDb = currentThresholdDb;
        cachedKneeGain = dbToGain(currentThresholdDb);
    }
    return cachedKneeGain;
}

void mivoTransformer::sagAtRest(const float* in, float* out, int samples)
{
    // sagWhileGliding's per-sample steps with the values that no longer move
    // taken once, and split in passes: the envelope follower is recursive,
    // the gain computer is not and runs over the whole block.
    if (samples <= 0)
        return;
    float* envelopes = scaleSagInput(in, out, samples);
    sagFollower.process(out, envelopes, samples);
    applySagGains(out, envelopes, samples);
}

float* mivoTransformer::scaleSagInput(const float* in, float* out, int samples)
{
    vops::scale(in, currentInputLevel, out, samples);
    return restBuffer.growTo(samples); // free until the band split
}

void mivoTransformer::applySagGains(float* out, float* envelopes, int samples)
{
    const float outLevel = currentOutputLevel;
    const float makeup = makeupSmoother.processSmooth(makeupTarget);
    float* gains = envelopes;
    sagGainsForEnvelopes(envelopes, gains, samples);
    const float rectifier = rectifierGain;
    vops::lanes::each(
        out, samples,
        [rectifier, outLevel, makeup](auto& y, const auto& x, const auto& g) {
            y = x * rectifier * g * outLevel * makeup;
        },
        out, gains);
    sagGain = gains[samples - 1];
}

void mivoTransformer::runSag(const float* in, float* out, int samples)
{
    if (levelsAtRest())
        sagAtRest(in, out, samples);
    else
        sagWhileGliding(in, out, samples);
}

void mivoTransformer::limitBand(float* out, float* band, int samples)
{
    float* rest = restBuffer.growTo(samples);
    vops::sub(out, band, rest, samples);
    bandLimiter.process(band, band, samples);
    vops::add(rest, band, out, samples);
}

void mivoTransformer::processChannel(float* in, float* out, int samples)
{
    runSag(in, out, samples);

    FiltBiquad* const colour[2] = {&transformerPeak, &transformerShelf};
    FiltBiquad::processCascade(colour, 2, out, out, samples);

    float* band = bandBuffer.growTo(samples);
    FiltBiquad* const bandPass[2] = {&bandHighPass, &bandLowPass};
    FiltBiquad::processCascade(bandPass, 2, out, band, samples);
    limitBand(out, band, samples);
}

void mivoTransformer::processChannelPair(FxBase& other, float* inL, float* inR, float* outL, float* outR, int samples)
{
    auto& right = static_cast<mivoTransformer&>(other);
    if (samples > 0 && levelsAtRest() && right.levelsAtRest())
    {
        float* envelopesL = scaleSagInput(inL, outL, samples);
        float* envelopesR = right.scaleSagInput(inR, outR, samples);
        PeakFollower::processPair(sagFollower, right.sagFollower, outL, outR, envelopesL, envelopesR, samples);
        applySagGains(outL, envelopesL, samples);
        right.applySagGains(outR, envelopesR, samples);
    }
    else
    {
        runSag(inL, outL, samples);
        right.runSag(inR, outR, samples);
    }

    // The filters of both channels side by side; the sag and the limiter
    // are per channel.
    FiltBiquad* const colourL[2] = {&transformerPeak, &transformerShelf};
    FiltBiquad* const colourR[2] = {&right.transformerPeak, &right.transformerShelf};
    FiltBiquad::processCascadePair(colourL, colourR, 2, outL, outR, outL, outR, samples);

    float* bandL = bandBuffer.growTo(samples);
    float* bandR = right.bandBuffer.growTo(samples);
    FiltBiquad* const bandPassL[2] = {&bandHighPass, &bandLowPass};
    FiltBiquad* const bandPassR[2] = {&right.bandHighPass, &right.bandLowPass};
    FiltBiquad::processCascadePair(bandPassL, bandPassR, 2, outL, outR, bandL, bandR, samples);
    float* restL = restBuffer.growTo(samples);
    float* restR = right.restBuffer.growTo(samples);
    vops::sub(outL, bandL, restL, samples);
    vops::sub(outR, bandR, restR, samples);
    Limiter::processPair(bandLimiter, right.bandLimiter, bandL, bandR, bandL, bandR, samples);
    vops::add(restL, bandL, outL, samples);
    vops::add(restR, bandR, outR, samples);
}

void mivoTransformer::sagWhileGliding(const float* in, float* out, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        currentOutputLevel = gliderule::InFloat::next(currentOutputLevel, outputLevel, kLevelGlide);
        currentInputLevel = gliderule::InFloat::next(currentInputLevel, inputLevel, kLevelGlide);
        currentThresholdDb = gliderule::InFloat::next(currentThresholdDb, thresholdDb, kLevelGlide);
        const float makeup = makeupSmoother.processSmooth(makeupTarget);
        const float x = in[i] * currentInputLevel;
        const float envelope = sagFollower.process(x);
        sagGain = sagGainFor(envelope < kEnvelopeFloor ? kEnvelopeFloor : envelope);
        out[i] = x * rectifierGain * sagGain * currentOutputLevel * makeup;
    }
}

bool mivoTransformer::getRealtimeData(int dataId, void* buffer, int bufferSize)
{
    if (dataId != kSagGainDataId || bufferSize != static_cast<int>(sizeof(float)) || buffer == nullptr)
        return false;
    const float gain = sagGain;
    std::memcpy(buffer, &gain, sizeof gain);
    return true;
}

int mivoTransformer::realtimeDataSize(int dataId)
{
    return dataId == kSagGainDataId ? static_cast<int>(sizeof(float)) : 0;
}

std::wstring mivoTransformer::customText(int index, float v)
{
    using namespace transformerlaw;
    // Texts follow the value just set, before the audio thread applies it.
    const float x = clampUnit(v);
    const transformerlaw::SagSpeed& speed = sagSpeed(value(SagSpeed));
    switch (index)
    {
    case RectifierType: return v > 0.5f ? L"Rectifier Type: Solid State" : L"Rectifier Type: Tube";
    case RectifierTube: return v == 0.0f ? L"Rectifier Tube: GZ 34" : L"Rectifier Tube: 5Y3GT";
    case InputLevel:
    case OutputLevel: return wstringWithFormat(L"%1.2fdB", static_cast<double>(toDb(levelGain(x))));
    case Ratio: return wstringWithFormat(L"%1.3f", static_cast<double>(transformerlaw::ratio(x, speed.ratioExponent)));
    case Attack:
        return wstringWithFormat(L"%1.3fms",
                                 static_cast<double>(speed.attackMinMs + speed.attackRangeMs * attackShare(x)));
    case Release:
        return wstringWithFormat(L"%1.3fms",
                                 static_cast<double>(speed.releaseMinMs + speed.releaseRangeMs * releaseShare(x)));
    case Threshold:
    {
        const float offset = value(RectifierTube) == 0.0f ? kGz34OffsetDb : kOtherTubeOffsetDb;
        return wstringWithFormat(L"%1.2fdB", static_cast<double>(transformerlaw::thresholdDb(offset, x)));
    }
    case TransformerType: return transformerType(v).text;
    default: return tenthsText(v);
    }
}

void mivoTransformer::reset()
{
    clearStates(transformerPeak, transformerShelf, bandLimiter, bandHighPass, bandLowPass);
    sagFollower.reset();
}
