#pragma once

#include "Core/AutoBuffer.h"
#include "Core/FxBase.h"
#include "Dynamics/Limiter.h"
#include "Dynamics/PeakFollower.h"
#include "Filters/FiltBiquad.h"
#include "Filters/FiltOnePole.h"

#include <limits>

// The output transformer and power supply of a player-designed amplifier:
// a sag stage (an envelope-driven gain computer, soft knee for a tube
// rectifier, hard knee for a solid-state one), a transformer voicing of one
// peak and one high shelf, and a limiter on the 1860-4640 Hz band only.
// Realtime data id 0 is the sag gain of the last sample (one float).
class mivoTransformer : public FxBase
{
public:
    static constexpr int kNumParameters = 11;
    static constexpr int kSagGainDataId = 0;

    enum Parameter
    {
        RectifierType,
        RectifierTube,
        InputLevel,
        Ratio,
        Attack,
        Release,
        Threshold,
        OutputLevel,
        TransformerType,
        SagSpeed,
        LimiterThreshold,
    };

    mivoTransformer();

    void reset() override;
    void prepareForRate() override;
    bool getRealtimeData(int dataId, void* buffer, int bufferSize) override;
    int realtimeDataSize(int dataId) override;

    // Settings in their units, for tests and diagnostics.
    float thresholdDbValue() const { return thresholdDb; }
    float ratioValue() const { return ratio; }
    float makeupTargetValue() const { return makeupTarget; }
    float rectifierGainValue() const { return rectifierGain; }
    float attackSeconds() const { return attackTime; }
    float releaseSeconds() const { return releaseTime; }
    float sagGainValue() const { return sagGain; }
    // The input level where its glide stands (it may rest a little off the target).
    float inputLevelNow() const { return currentInputLevel; }
    const Limiter& limiter() const { return bandLimiter; }
    // The sag gain for an envelope with the levels at rest: one at a time as
    // while they glide, and for a whole block as once they rest (gains may
    // be envelopes). For tests.
    float sagGainForEnvelope(float envelope) const;
    void sagGainsForEnvelopes(const float* envelopes, float* gains, int n) const;

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    bool pairsChannels() const override { return true; }
    void processChannelPair(FxBase& right, float* inL, float* inR, float* outL, float* outR, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void applyMakeup();
    float sagGainFor(float envelopeFloor) const;
    // The same with the knee's linear level given (constant while the
    // threshold rests).
    float sagGainAt(float envelopeFloor, float kneeGain) const;
    // The block form of sagGainAt: envelopes in (raised to the floor first), gains out; may be in place.
    void sagGainsAt(const float* envelopes, float* gains, float kneeGain, int n) const;
    // dbToGain(currentThresholdDb), worked out again only when that moved.
    float kneeGainNow() const;
    bool levelsAtRest() const;
    // The per-sample sag stage while every level glides, and once all rest.
    void sagWhileGliding(const float* in, float* out, int samples);
    void sagAtRest(const float* in, float* out, int samples);
    void runSag(const float* in, float* out, int samples);
    // The passes of sagAtRest around the envelope follower: the input level
    // (returns the envelope buffer), then the gains from the envelopes.
    float* scaleSagInput(const float* in, float* out, int samples);
    void applySagGains(float* out, float* envelopes, int samples);
    // out = (out - band) + limit(band); band is limited in place.
    void limitBand(float* out, float* band, int samples);

    bool solidState = true;
    FiltOnePole makeupSmoother;
    FiltBiquad transformerPeak, transformerShelf;
    Limiter bandLimiter;
    FiltBiquad bandHighPass, bandLowPass;
    AutoBuffer bandBuffer, restBuffer;

    float rectifierGain = 1.0f;
    float rectifierOffsetDb = 0.0f;
    float inputLevel = 0.0f, outputLevel = 0.0f;
    float currentInputLevel = 0.0f, currentOutputLevel = 0.0f;
    float threshold = 1.0f;
    float thresholdDb = 0.0f;
    float currentThresholdDb = 0.0f;
    // kneeGainNow's last answer and the threshold it was for (none yet).
    mutable float cachedKneeDb = std::numeric_limits<float>::quiet_NaN();
    mutable float cachedKneeGain = 1.0f;
    float kneeFactor = 0.5f;
    float kneeWidth = 0.0f, kneeLow = 0.0f, kneeHigh = 0.0f;
    float ratio = 1.0f;
    float ratioExponent = 1.5f;
    float attackMinMs = 0.01f, attackRangeMs = 135.0f;
    float releaseMinMs = 10.0f, releaseRangeMs = 340.0f;
    float attackTime = 0.0f;
    float releaseTime = 0.0f;
    float makeupTarget = 1.0f;
    PeakFollower sagFollower;
    float sagGain = 1.0f;
};
