/*
 * Builds sub-octave voices from the input's own waveform. processChannel first makes the two
 * envelope thresholds, then divides the input into two square waves, then multiplies those squares
 * by the input plus its envelope; each stage reads buffers the previous one filled, so their order
 * is fixed. The voice is then filtered, joined by a low band, passed to the variant's shapeVoice
 * and mixed with the dry signal. Envelopes, trigger and divider state carry over from block to
 * block.
 */
#include "Fx/Misc/OctaveDividerFrame.h"
#include "Core/Glide.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/LibCommon.h"

#include <cmath>

namespace
{
// The followers' corners, as 6.28 f / rate exponents: 14.5, 3.4, 159 and 200 Hz.
constexpr double kOctaveDividerFrameRelease = 91.06;
constexpr double kInputRelease = 21.352;
constexpr double kOctaveDividerFrameAttack = 998.52;
constexpr double kInputAttack = 1256.0;

// The share of the remaining distance a one-pole follower covers per sample. At 44100 Hz an
// exponent of 1256 gives 1 - exp(-0.0285), about 0.028.
float followerCoefficient(double omega, double rate)
{
    return static_cast<float>(1.0 - std::exp(-omega / rate));
}

bool octaveDividerFrameFinite(float v)
{
    return std::isfinite(v);
}
} // namespace

OctaveDividerFrame::OctaveDividerFrame(const ParameterRow* table, int knobs, const int* order, bool twoVoices)
    : FxBase(table, knobs), secondVoice(twoVoices)
{
    // The block stages write n samples into these buffers without a check, so n must not exceed
    // kMaxChunkSamples.
    for (AutoBuffer* b : {&positiveHalf, &negativeHalf, &octaveSquares, &secondSquares, &firstVoice, &secondVoiceBuffer,
                          &lowBand, &dry})
        b->growTo(kMaxChunkSamples);
    // The two square smoothers are absent because they run through process, not vDSP_process.
    for (FiltBiquad* f : {&detector, &voiceLowPass1, &voiceLowPass2, &voiceHighPass1, &voiceHighPass2, &lowBandLowPass1,
                          &lowBandLowPass2})
        f->reserveBlock(kMaxChunkSamples);
    for (Taper* t : {&dryTaper, &firstTaper, &secondTaper})
        t->setType(3);
    setApplicationOrder(order);
}

void OctaveDividerFrame::prepareForRate()
{
    // A new rate restarts the followers and the divider from their initial state, with both
    // squares at +1.
    square = 1.0f;
    previousTrigger = 0.0f;
    count = 0;
    secondSign = 1.0f;
    positiveEnvelope = negativeEnvelope = inputEnvelope = 0.0f;
    trigger = 0.0f;

    const double rate = LibCommon::sampleRate;
    release = followerCoefficient(kOctaveDividerFrameRelease, rate);
    inputRelease = followerCoefficient(kInputRelease, rate);
    attack = followerCoefficient(kOctaveDividerFrameAttack, rate);
    inputAttack = followerCoefficient(kInputAttack, rate);

    detector.setLP(0.0f, 700.0f, 0.7f);
    squareSmoother1.setLP(0.0f, 100.0f, 0.7f);
    squareSmoother2.setLP(0.0f, 100.0f, 0.7f);
    for (FiltBiquad* f : {&voiceLowPass1, &voiceLowPass2})
        f->setLP(0.0f, 328.0f, 0.7f);
    for (FiltBiquad* f : {&voiceHighPass1, &voiceHighPass2})
        f->setHP(0.0f, 55.0f, 0.7f);
    for (FiltBiquad* f : {&lowBandLowPass1, &lowBandLowPass2})
        f->setLP(0.0f, 110.0f, 0.7f);
}

void OctaveDividerFrame::followHalfWaves(const float* x, int n)
{
    float* pos = positiveHalf.data;
    float* neg = negativeHalf.data;
    detector.vDSP_process(x, pos, n);
    for (int i = 0; i < n; ++i)
    {
        // The detector's output is scaled by 1.208 and split by sign. y holds the sample because
        // pos[i] is overwritten before neg[i] is set.
        const float y = static_cast<float>(static_cast<double>(pos[i]) * 0.604 * 2.0);
        pos[i] = y < 0.0f ? 0.0f : y;
        neg[i] = y < 0.0f ? y : 0.0f;
    }
    for (int i = 0; i < n; ++i)
    {
        // Release is applied on every sample, even a rising one; the attack step follows only if
        // the half-wave still exceeds the decayed envelope.
        positiveEnvelope = positiveEnvelope - release * positiveEnvelope;
        if (pos[i] > positiveEnvelope)
            positiveEnvelope = gliderule::InFloat::next(positiveEnvelope, pos[i], attack);
        pos[i] = positiveEnvelope;

        const float v = -neg[i];
        negativeEnvelope = negativeEnvelope - release * negativeEnvelope;
        if (v > negativeEnvelope)
            negativeEnvelope = gliderule::InFloat::next(negativeEnvelope, v, attack);
        // Stored negated so that divide can compare the input directly with a lower threshold.
        neg[i] = -negativeEnvelope;
    }
}

void OctaveDividerFrame::divide(const float* x, int n)
{
    const float* pos = positiveHalf.data;
    const float* neg = negativeHalf.data;
    for (int i = 0; i < n; ++i)
    {
        // The unfiltered input is compared with both thresholds. With 0.3 and -0.2, an input of
        // 0.5 gives 1, -0.4 gives -1, and 0.1 gives 0, which keeps the previous trigger. That
        // hysteresis ignores ripples between the thresholds.
        float t = (pos[i] < x[i] ? 1.0f : 0.0f) + (x[i] < neg[i] ? -1.0f : 0.0f);
        float p = previousTrigger;
        if (t != 0.0f)
            trigger = t;
        else
            trigger = t = previousTrigger;
        // One change per input cycle: at the upper threshold after the lower one.
        const float s = (t == 1.0f && p == -1.0f) ? -square : square;
        if (s != square)
        {
            // From the initial state, four flips give squares -1, +1, -1, +1 and signs +1, -1, -1,
            // +1. Their products are -1, -1, +1, +1, so the second square has half the first one's
            // frequency.
            secondSign = (count == 1 || count == 2) ? -1.0f : 1.0f;
            count = (count + 1) % 4;
        }
        octaveSquares.data[i] = s;
        secondSquares.data[i] = s * secondSign;
        square = s;
        previousTrigger = trigger;
    }
}

void OctaveDividerFrame::formVoices(const float* x, int n)
{
    float* first = firstVoice.data;
    float* second = secondVoiceBuffer.data;
    // Smoothed in place, so the raw squares are gone after this step.
    squareSmoother1.process(octaveSquares.data, octaveSquares.data, n);
    if (secondVoice)
        squareSmoother2.process(secondSquares.data, secondSquares.data, n);
    for (int i = 0; i < n; ++i)
    {
        const float magnitude = std::fabs(x[i]);
        inputEnvelope = inputEnvelope - inputRelease * inputEnvelope;
        if (magnitude > inputEnvelope)
            inputEnvelope = gliderule::InFloat::next(inputEnvelope, magnitude, inputAttack);
        // Adding the envelope offsets the input upwards: envelope 0.5 and input -0.3 give about
        // 0.2, leaving the square to set the voice's sign.
        const double c = static_cast<double>(inputEnvelope) * 0.99999998 + static_cast<double>(x[i]);
        if (secondVoice)
            second[i] = static_cast<float>(c * static_cast<double>(secondSquares.data[i]));
        first[i] = static_cast<float>(c * static_cast<double>(octaveSquares.data[i]));
    }
    firstTaper.process(first, first, n);
    if (secondVoice)
    {
        secondTaper.process(second, second, n);
        // The second voice is added after its own taper, so both share one set of voice filters.
        for (int i = 0; i < n; ++i)
            first[i] += second[i];
    }
}

void OctaveDividerFrame::processChannel(float* in, float* out, int n)
{
    followHalfWaves(in, n);
    divide(in, n);
    formVoices(in, n);

    float* first = firstVoice.data;
    for (FiltBiquad* f : {&voiceLowPass1, &voiceLowPass2, &voiceHighPass1, &voiceHighPass2})
        f->vDSP_process(first, first, n);
    float* low = lowBand.data;
    // The low band is taken from the input and added after the voice filters, so only shapeVoice
    // still acts on it.
    lowBandLowPass1.vDSP_process(in, low, n);
    lowBandLowPass2.vDSP_process(low, low, n);
    for (int i = 0; i < n; ++i)
        first[i] += low[i];
    shapeVoice(first, n);

    float* d = dry.data;
    dryTaper.process(in, d, n);
    // The output is first written here, after the last read of the input, so both may be the same
    // buffer.
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(static_cast<double>(d[i]) * 0.707 + static_cast<double>(first[i]));
}

void OctaveDividerFrame::reset()
{
    clearBrokenStates(detector, squareSmoother1, squareSmoother2, voiceLowPass1, voiceLowPass2, voiceHighPass1,
                      voiceHighPass2, lowBandLowPass1, lowBandLowPass2);
    // One non-finite envelope clears all three; the trigger and divider state stay.
    if (!octaveDividerFrameFinite(positiveEnvelope) || !octaveDividerFrameFinite(negativeEnvelope)
        || !octaveDividerFrameFinite(inputEnvelope))
        positiveEnvelope = negativeEnvelope = inputEnvelope = 0.0f;
}
