/*
 * Two lanes each write their input into a delay line and read it back through up to four taps that
 * an LFO sways, even-numbered taps with it and odd ones against it. The setters store targets or
 * place the taps at once; runChannel() then moves rate and depth towards their targets sample by
 * sample, so those two change without a jump. process() collects the taps in scratch buffers first
 * and only then blends them with the dry input, which lets a block run in place. Values in samples
 * depend on the rate, so setSampleRate() works them out again from the stored knobs.
 */
#include "ORBA/Modulation/stereoChorusCore.h"

#include "Core/BlockChunk.h"
#include "Core/Glide.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
constexpr float kStereoChorusCorePi = 3.1415927f;
// Swing of the voices at depth 1, in seconds.
constexpr float kDepthScale = 0.002f;
// Both shares are applied once per sample, so a glide takes a fixed number of samples and less
// time at higher rates.
constexpr double kStereoChorusCoreRateShare = 0.01;
constexpr double kStereoChorusCoreDepthShare = 0.0005;
// The voice delays stay inside the line whatever the rate (the longest read,
// 41 ms, needs rates below about 240 kHz).
constexpr float kStereoChorusCoreLongestDelay = static_cast<float>(stereoChorusCore::kLineLength - 2);

// A delay inside the line; NaN (a shape at a rate of 0) reads the newest sample.
float stereoChorusCoreHeldDelay(float d)
{
    if (!(d > 0.0f))
        return 0.0f;
    return d < kStereoChorusCoreLongestDelay ? d : kStereoChorusCoreLongestDelay;
}

// NaN fails both comparisons, so setters guarded by this keep their old value.
bool unit(float x)
{
    return x >= 0.0f && x <= 1.0f;
}

// Truncation to a period length of at least one sample (NaN and huge values saturate).
int periodLength(float samples)
{
    if (!(samples >= 1.0f))
        return 1;
    // 2147483520 is the largest float below 2^31; converting anything above it to int would be
    // undefined.
    return samples < 2147483520.0f ? static_cast<int>(samples) : INT_MAX;
}

// Ramp of period P rising over its first W samples and falling over the rest, -1..+1.
float ramp(int n, int period, double riseShare)
{
    // The floors of 1 keep the divisions and the remainder below away from zero in very short
    // periods. With period 100 and share 0.9, rise is 90 and fall 10: n = 45 gives 0, n = 90 the
    // peak of +1, and n = 95 is back at 0.
    const int rise = std::max(1, static_cast<int>(static_cast<double>(period) * riseShare));
    const int fall = std::max(1, period - rise);
    const int v = n % period;
    const float shape = v < rise ? static_cast<float>(v) / static_cast<float>(rise)
                                 : 1.0f - static_cast<float>((v - rise) % fall) / static_cast<float>(fall);
    return 2.0f * shape - 1.0f;
}
} // namespace

stereoChorusCore::stereoChorusCore()
{
    // With pan 0 on lane 0 and 1 here, each side of the width stage starts on its own output.
    lanes[1].pan = 1.0f;
    // Owners hand blocks of at most this length: process() then never allocates.
    wet[0].growTo(kMaxChunkSamples);
    wet[1].growTo(kMaxChunkSamples);
    // The side and mid gains start at 0, so the two-channel wet signal would be silent without
    // this call.
    setWidth(0.5f);
    // Also fills the depth targets and voice delays, which are 0 until a rate has been applied.
    setSampleRate(44100.0f);
}

void stereoChorusCore::setRate(int channel, float hz)
{
    // Stored unchecked; lfoValue() divides by the rate that glides towards it, hence the need for
    // a value above 0.
    at(channel).rateTarget = hz;
}

void stereoChorusCore::setDepth(int channel, float x)
{
    if (!unit(x))
        return;
    Channel& c = at(channel);
    // The knob is kept beside the target so that setSampleRate() can rescale it. At 44100 Hz, x =
    // 0.5 gives a swing of 44.1 samples.
    c.depthKnob = x;
    c.depthTarget = sampleRate * kDepthScale * x;
}

void stereoChorusCore::setLFOType(int channel, LFOType type)
{
    if (static_cast<int>(type) >= Cosine && static_cast<int>(type) <= FallingRamp)
        at(channel).type = type;
}

void stereoChorusCore::setNoVoice(int channel, int voices)
{
    if (voices >= 1 && voices <= kMostVoices)
        at(channel).voices = voices;
}

void stereoChorusCore::setDelay(int channel, float x)
{
    if (!unit(x))
        return;
    Channel& c = at(channel);
    c.delayKnob = x;
    c.baseMs = chorusBaseMs(x);
    // The taps move to their new places at once; only rate and depth glide.
    placeVoices(c);
}

void stereoChorusCore::setPan(int channel, float p)
{
    if (unit(p))
        at(channel).pan = p;
}

void stereoChorusCore::setWidth(float w)
{
    if (!unit(w))
        return;
    widthKnob = w;
    // The two gains are reciprocal: w = 0.5 gives about 2.0 for side and 0.5 for mid, while w = 0
    // leaves both at 1 and the lanes unchanged.
    side = static_cast<float>(std::pow(10.0, 12.0 * static_cast<double>(w) / 20.0));
    mid = static_cast<float>(std::pow(10.0, -12.0 * static_cast<double>(w) / 20.0));
}

void stereoChorusCore::setMix(float m)
{
    if (unit(m))
        mix = m;
}

void stereoChorusCore::setSampleRate(float fs)
{
    sampleRate = fs;
    reset();
    for (Channel& c : lanes)
    {
        c.depthTarget = sampleRate * kDepthScale * c.depthKnob;
        placeVoices(c);
    }
}

void stereoChorusCore::reset()
{
    for (Channel& c : lanes)
    {
        c.line.reset();
        c.line.rewind();
    }
}

bool stereoChorusCore::stateIsFinite() const
{
    return lanes[0].line.isFinite() && lanes[1].line.isFinite();
}

void stereoChorusCore::placeVoices(Channel& c)
{
    // Places all the taps, including those beyond the current voice count, so setNoVoice() can
    // raise the count without placing them again.
    for (int k = 0; k < kMostVoices; ++k)
        c.voiceDelay[k] = chorusVoiceDelay(c.baseMs, k, sampleRate);
}

float stereoChorusCore::lfoValue(const Channel& c) const
{
    const float r = c.rate;
    switch (c.type)
    {
    case Triangle:
    {
        // Here u is half a period in samples. At 44100 Hz and 4 Hz it is 5512.5 and the period
        // 11025: m = 0 gives +1, and m near u gives almost -1.
        const float u = sampleRate / (2.0f * r);
        const int m = c.counter % periodLength(2.0f * u);
        return 1.0f - (u - std::fabs(static_cast<float>(m) - u)) * (2.0f / u);
    }
    case RisingRamp: return ramp(c.counter, periodLength(sampleRate / r), 0.9);
    case FallingRamp: return ramp(c.counter, periodLength(sampleRate / r), 0.1);
    default:
    {
        // runChannel() restarts the counter after each period, which keeps this angle within about
        // one turn and the float product precise.
        const float angle = static_cast<float>(c.counter) * (2.0f * kStereoChorusCorePi * r) / sampleRate;
        return static_cast<float>(std::cos(static_cast<double>(angle)));
    }
    }
}

void stereoChorusCore::runChannel(Channel& c, const float* in, float* wet, int samples)
{
    for (int i = 0; i < samples; ++i)
    {
        c.rate = gliderule::InDouble::next(c.rate, c.rateTarget, kStereoChorusCoreRateShare);
        c.depth = gliderule::InDouble::next(c.depth, c.depthTarget, kStereoChorusCoreDepthShare);
        const float lfo = lfoValue(c);
        float sum = 0.0f;
        for (int k = 0; k < c.voices; ++k)
        {
            // Voices 0 and 2 move with the LFO, 1 and 3 against it.
            const float d = (k & 1) == 0 ? c.voiceDelay[k] + c.depth * lfo : c.voiceDelay[k] - c.depth * lfo;
            // Taps are added without scaling, so the wet level grows with the voice count.
            sum += c.line.readHeld(stereoChorusCoreHeldDelay(d));
        }
        wet[i] = sum;
        // Stops at INT_MAX, since going past it would overflow a signed int.
        if (c.counter < INT_MAX)
            ++c.counter;
        // Restarts once a full period has been counted: 4 Hz at 44100 Hz wraps at 11025. The
        // negated test also restarts the LFO if the product is NaN.
        if (!(static_cast<float>(c.counter) * c.rate < sampleRate))
            c.counter = 0;
        // Read before write: a delay of d samples returns the input of d samples ago.
        c.line.write(in[i]);
    }
}

void stereoChorusCore::process(float* const* inputs, float* const* outputs, int samples, int channels)
{
    if (samples <= 0 || channels <= 0)
        return;
    float* wet0 = wet[0].growTo(samples);
    runChannel(lanes[0], inputs[0], wet0, samples);
    // Lane 1 stands still in a one-channel block; its line, LFO and glides resume from there at
    // the next two-channel block.
    if (channels == 1)
    {
        for (int i = 0; i < samples; ++i)
            outputs[0][i] = mix * wet0[i] + (1.0f - mix) * inputs[0][i];
        return;
    }
    float* wet1 = wet[1].growTo(samples);
    runChannel(lanes[1], inputs[1], wet1, samples);
    const float pan0 = lanes[0].pan;
    const float pan1 = lanes[1].pan;
    for (int i = 0; i < samples; ++i)
    {
        const auto m = static_cast<float>(static_cast<double>(mid) * static_cast<double>((wet0[i] + wet1[i]) * 0.5f));
        const auto s = static_cast<float>(static_cast<double>(side) * static_cast<double>((wet0[i] - wet1[i]) * 0.5f));
        const float left = m + s;
        const float right = m - s;
        const float in0 = inputs[0][i];
        const float in1 = inputs[1][i];
        // Each lane's pan splits its side of the width stage: pan0 = 0.75 sends a quarter of left
        // to output 0 and three quarters to output 1.
        outputs[0][i] = ((1.0f - pan1) * right + (1.0f - pan0) * left) * mix + (1.0f - mix) * in0;
        outputs[1][i] = (pan1 * right + pan0 * left) * mix + (1.0f - mix) * in1;
    }
}

// Sets each per-channel value as well as width and mix, so earlier settings do not show through.
// Line contents and LFO positions stay, and the smoothed rate and depth glide over from where they
// were.
void configureCrossPannedEnsemble(stereoChorusCore& core)
{
    const float rates[2] = {4.0f, 0.4f};
    const float delays[2] = {1.0f, 0.5f};
    const float pans[2] = {0.75f, 0.25f};
    for (int c = 0; c < 2; ++c)
    {
        core.setRate(c, rates[c]);
        core.setDepth(c, 0.5f);
        core.setLFOType(c, stereoChorusCore::Cosine);
        core.setNoVoice(c, 2);
        core.setDelay(c, delays[c]);
        core.setPan(c, pans[c]);
    }
    core.setWidth(0.4f);
    core.setMix(1.0f);
}
