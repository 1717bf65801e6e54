/*
 * Fades each note in by computing one gain curve from the side chain and applying it to a delayed
 * copy of the input. For each piece runPiece draws the tremolo, readDetector reduces the side
 * chain to one level per sample, runGainCurve turns that into a gain, and runLookAhead applies it;
 * tremolo, tone and the final mix follow. The order matters, since each step reads the buffer the
 * one before it filled. Both channels share the gain, so the stereo image does not shift, and the
 * detector's state carries over from piece to piece.
 */
#include "MivoModulation/ModulationModule/fxMivoMod2AutoSwell.h"

#include "Core/Glide.h"
#include "Core/LibCommon.h"
#include "MivoModulation/ModulationModule/ModulationBlock.h"
#include "MivoModulation/ModulationModule/ModulationKnobRows.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParameterRow kMivoMod2AutoSwellKnobs[fxMivoMod2AutoSwell::Count] = {
    modknobs::syncRow(1.0f),   modknobs::customRow(0.0f),  modknobs::customRow(0.1f),
    modknobs::tenthsRow(0.2f), modknobs::tenthsRow(0.0f),  modknobs::tenthsRow(1.0f),
    modknobs::tenthsRow(0.5f), modknobs::tenthsRow(0.15f), modknobs::tenthsRow(0.5f),
};

constexpr int kMivoMod2AutoSwellSine = 1;
// The gain is worked out from the undelayed key, so the duck has up to 6 ms, six of its 1 ms time
// constants, to close before the onset comes out of the delay.
constexpr float kLookAheadSeconds = 0.006f;
constexpr float kHistorySeconds = 0.01f;
// The rings hold a little more than their read distance.
constexpr float kRingMargin = 1.05f;
// An envelope this many times squared above its value of a look-back before is an onset.
constexpr float kMivoMod2AutoSwellOnsetRatio = 3.0f;
constexpr float kDuckFloor = 0.02f;
// The threshold latches while the duck is this close to its floor.
constexpr float kDuckLatched = 0.022f;
// The swell position runs from kLow (silent) to kHigh (full) along exp.
constexpr float kLow = -2.0f;
constexpr float kHigh = 1.0f;
const float kExpLow = std::exp(kLow);
// 1 / (e - e^-2): the curve reaches 1 at kHigh.
constexpr float kCurveScale = 0.3871547f;
// The swell falls back over 20 ms once the note has gone.
constexpr float kFallMs = 20.0f;
constexpr float kMivoMod2AutoSwellSmoothing = 0.01f;

// The one-pole coefficient of a time constant in ms.
float poleOf(float ms)
{
    // At 48 kHz a time constant of 1 ms gives about 0.0206 per sample. Longer times give smaller
    // coefficients.
    return 1.0f - std::exp(-1.0f / (ms * LibCommon::sampleRate * 0.001f));
}
} // namespace

fxMivoMod2AutoSwell::fxMivoMod2AutoSwell() : ModulationPedalBase(kMivoMod2AutoSwellKnobs, Count)
{
    for (AutoBuffer* b : {&detector, &gain, &delayed[0], &delayed[1], &wet[0], &wet[1], &tremoloValues})
        b->growTo(kMaxChunkSamples);
    for (TiltTone& t : tone)
        t.reserveBlock(kMaxChunkSamples);
    setApplicationOrder(modknobs::kSecondSetOrder);
    start();
    // The dry share does not fade in: the default output is the swelled signal alone.
    output.smoothedMix = output.mix;
}

float fxMivoMod2AutoSwell::sensitivityOf(float x)
{
    return 0.98f * audioTaper(x) + 0.01f;
}

void fxMivoMod2AutoSwell::prepareForRate()
{
    const float rate = LibCommon::sampleRate;
    const int ringSize = static_cast<int>(kLookAheadSeconds * rate * kRingMargin);
    const int historySize = static_cast<int>(kHistorySeconds * rate * kRingMargin);
    lookAhead[0].prepare(ringSize);
    lookAhead[1].prepare(ringSize);
    history.prepare(historySize);
    for (RingDelayLine* line : {&lookAhead[0], &lookAhead[1], &history})
    {
        line->reset();
        line->rewind();
    }
    // Never past the ring, whatever the rate.
    lookAheadRead = std::min(static_cast<int>(kLookAheadSeconds * rate), lookAheadLength() - 1);
    historyRead = std::min(static_cast<int>(kHistorySeconds * rate), historyLength() - 1);

    coeff.peakAttack = poleOf(1.0f);
    coeff.peakRelease = poleOf(5.0f);
    coeff.envelope = poleOf(10.0f);
    coeff.duckDown = poleOf(1.0f);
    coeff.duckUp = poleOf(100.0f);
    // The whole range of 3 in 20 ms: at 48 kHz that is 960 steps of 0.003125.
    coeff.fallStep = (kHigh - kLow) / (kFallMs * rate * 0.001f);
    position = kLow;

    tremolo.reset();
    tremolo.setSampleRate(rate);
    tremolo.setDepth(1.0f);
    tremolo.setType(kMivoMod2AutoSwellSine);
}

// Clears the delayed sound but leaves the detector and the swell where they were, unless one of
// their values is no longer finite.
void fxMivoMod2AutoSwell::reset()
{
    for (RingDelayLine* line : {&lookAhead[0], &lookAhead[1], &history})
        line->reset();
    for (TiltTone& t : tone)
        t.clearBrokenStates();
    restartDetectorIfBroken();
}

// The states feed one another, so a single non-finite value restarts all seven; repairing just one
// would let the others spoil it again.
void fxMivoMod2AutoSwell::restartDetectorIfBroken()
{
    const float states[] = {smoothedSensitivity, peak, envelope, duck, held, smoothedSwell, position};
    if (std::all_of(std::begin(states), std::end(states), [](float v) { return std::isfinite(v); }))
        return;
    smoothedSensitivity = 0.99f;
    peak = 0.0f;
    envelope = 0.0f;
    duck = 1.0f;
    held = 0.1f;
    smoothedSwell = 100.0f;
    position = kLow;
}

void fxMivoMod2AutoSwell::onBpmChanged()
{
    reapply(Sync);
    reapply(Rate);
}

void fxMivoMod2AutoSwell::applyParameter(int index, float x)
{
    switch (index)
    {
    case Sync: applySync(x); break;
    case Wave: tremolo.setType(modknobs::waveChoice(x)); break;
    case Rate: tremolo.setRate(rateOfKnob(x, 10.0f * x)); break;
    case Sensitivity: sensitivity = sensitivityOf(x); break;
    case TremoloDepth: tremolo.setDepth(2.0f * x); break;
    case Mix: output.mix = modknobs::linearMix(x); break;
    case Level: output.level = modknobs::levelGain(x); break;
    // 1 to 6000 ms. The added 1 keeps the time above zero, because runGainCurve divides by it.
    case SwellTime: swellTarget = 5999.0f * x + 1.0f; break;
    case Tone:
        for (TiltTone& t : tone)
            t.design(x);
        break;
    default: break;
    }
}

std::wstring fxMivoMod2AutoSwell::customText(int index, float x)
{
    if (index == Wave)
        return tremolo.getTypeName();
    if (index == Rate)
        return rateKnob.text();
    return FxBase::customText(index, x);
}

// Keeps the larger magnitude of the channels, so -0.5 on the left and 0.3 on the right give 0.5.
// Without a side chain, or for a channel that is null, the level stays at the zeros filled in
// first.
void fxMivoMod2AutoSwell::readDetector(float* const* sideChain, int at, int channels, int n)
{
    float* d = detector.data;
    std::fill(d, d + n, 0.0f);
    if (sideChain == nullptr)
        return;
    for (int c = 0; c < channels; ++c)
    {
        if (sideChain[c] == nullptr)
            continue;
        const float* key = sideChain[c] + at;
        for (int j = 0; j < n; ++j)
        {
            const float a = std::fabs(key[j]);
            // A sample that is not finite keys nothing.
            if (a <= 3.0e38f && a > d[j])
                d[j] = a;
        }
    }
}

void fxMivoMod2AutoSwell::runGainCurve(int n)
{
    const float* d = detector.data;
    float* g = gain.data;
    for (int j = 0; j < n; ++j)
    {
        smoothedSensitivity = gliderule::InFloat::next(smoothedSensitivity, sensitivity, kMivoMod2AutoSwellSmoothing);
        // Two stages of smoothing: the peak follower rises with 1 ms and falls with 5 ms, and the
        // envelope then follows the peak with 10 ms.
        if (d[j] > peak)
            peak = gliderule::InFloat::next(peak, d[j], coeff.peakAttack);
        else
            peak -= (peak - d[j]) * coeff.peakRelease;
        // A local copy: the write into the history could otherwise be taken to change the member.
        const float now = gliderule::InFloat::next(envelope, peak, coeff.envelope);
        envelope = now;

        history.write(now);
        const float past = history.sampleBehind(historyRead);

        // Squaring does not let a fall count as an onset: the envelope is not negative, so a fall
        // gives more than -1, whose square is below 3. A rise has to exceed about 1.73, so from
        // 0.1 the envelope must pass about 0.275 within the look-back. The 0.001 avoids a division
        // by zero after silence.
        const float rise = (now - past) / (past + 0.001f);
        if (rise * rise > kMivoMod2AutoSwellOnsetRatio)
            duck = gliderule::InFloat::next(duck, kDuckFloor, coeff.duckDown);
        else
            duck = gliderule::InFloat::next(duck, 1.0f, coeff.duckUp);
        // The threshold comes from the level before the onset, not from the new note. It is
        // rewritten for as long as the duck stays down and then holds until the next onset.
        if (duck < kDuckLatched)
            held = past * smoothedSensitivity;

        smoothedSwell = gliderule::InFloat::next(smoothedSwell, swellTarget, kMivoMod2AutoSwellSmoothing);
        // The step that covers the range of 3 in the swell time: 1000 ms at 48 kHz gives 0.0000625
        // per sample. An onset does not itself send the position back; it falls only while the
        // envelope is under half the held threshold, so a held value of 0.2 needs a level below
        // 0.1.
        const float up = (kHigh - kLow) / (smoothedSwell * LibCommon::sampleRate * 0.001f);
        // Below half the held threshold the note has gone.
        position += held - now > now ? -coeff.fallStep : up;
        // Without the limits a long note would push the position far beyond full, and the fall
        // after it would take longer than 20 ms.
        position = std::clamp(position, kLow, kHigh);

        // The exponential makes the swell start slowly: halfway, at -0.5, the curve is only about
        // 0.18.
        const float curve = (std::exp(position) - kExpLow) * kCurveScale;
        // The floor applies to the curve before the duck multiplies it, so the gain never closes
        // fully; with both at 0.02 it is 0.0004.
        g[j] = duck * std::max(kDuckFloor, curve);
    }
}

void fxMivoMod2AutoSwell::runLookAhead(const float* const in[2], int channels, int n)
{
    // Each channel's line in a loop of its own: the lines share no state.
    for (int c = 0; c < channels; ++c)
    {
        RingDelayLine& line = lookAhead[c];
        const float* x = in[c];
        float* d = delayed[c].data;
        float* w = wet[c].data;
        for (int j = 0; j < n; ++j)
        {
            line.write(x[j]);
            const float ahead = line.sampleBehind(lookAheadRead);
            // The dry signal is taken after the delay too, so that it lines up with the wet signal
            // when the two are mixed.
            d[j] = ahead;
            w[j] = ahead * gain.data[j];
        }
    }
    // In mono the right line keeps step with the left, its samples as they were.
    if (channels < 2)
        for (int j = 0; j < n; ++j)
            lookAhead[1].write(lookAhead[1].sampleBehind(0));
}

void fxMivoMod2AutoSwell::runPiece(float* const* inputs, float* const* outputs, float* const* sideChain, int at,
                                   int channels, int n)
{
    tremolo.getVector(tremoloValues.data, n);
    readDetector(sideChain, at, channels, n);
    runGainCurve(n);
    // In mono the second pointer repeats the first channel, so inputs[1] is not touched. The
    // inputs are copied into the scratch buffers before anything is written to the outputs.
    const float* const in[2] = {inputs[0] + at, inputs[channels - 1] + at};
    runLookAhead(in, channels, n);
    const float* q = tremoloValues.data;
    for (int c = 0; c < channels; ++c)
    {
        // The depth is already in q: 0 leaves the signal as it is and -1 silences it.
        float* y = wet[c].data;
        for (int j = 0; j < n; ++j)
            y[j] = (q[j] + 1.0f) * y[j];
        tone[c].run(y, n);
    }
    if (channels == 1)
    {
        output.writeMono(wet[0].data, delayed[0].data, outputs[0] + at, n);
        return;
    }
    const float* const wetPair[2] = {wet[0].data, wet[1].data};
    const float* const dry[2] = {delayed[0].data, delayed[1].data};
    float* const out[2] = {outputs[0] + at, outputs[1] + at};
    output.writeStereo(wetPair, dry, out, n);
}

void fxMivoMod2AutoSwell::process(const ProcessParam& param)
{
    // The offset at applies alike to inputs, outputs and side chain. A piece has to fit the
    // scratch buffers, which hold kMaxChunkSamples.
    processOneOrTwoChannels(*this, param, [&](int at, int channels, int n) {
        runPiece(param.ppInputs, param.ppOutputs, param.ppSideChainInputs, at, channels, n);
    });
}
