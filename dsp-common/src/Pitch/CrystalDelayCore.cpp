#include "Pitch/CrystalDelayCore.h"
#include "Core/Glide.h"

#include "Delay/WrappedRead.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

CrystalDelayCore::CrystalDelayCore()
{
    setDefaultFilters();
}

void CrystalDelayCore::setDefaultFilters()
{
    lowPassOn = highPassOn = 0;
    lowPassHz = 12000.0f;
    highPassHz = 1300.0f;
    feedbackLowPass.setLP(0.0f, lowPassHz, 0.7f);
    feedbackHighPass.setHP(0.0f, highPassHz, 0.7f);
    dcBlocker.DCBlockSetFc(30.0f);
    feedbackSmoother.setLPF(6000.0f);
}

void CrystalDelayCore::setSampleRate(float rate)
{
    sampleRate = rate;
    if (rate > 44100.0f && rate <= 96000.0f)
        line.prepare(static_cast<int>(rate * kLineSeconds));
    line.reset();
    setDefaultFilters();
}

void CrystalDelayCore::setSemitone(float semitones)
{
    semitone = semitones;
    ratio = std::pow(2.0f, semitones / 12.0f);
}

void CrystalDelayCore::setFeedbackLowPassFilt(int on, float hz)
{
    lowPassOn = on;
    lowPassHz = hz;
    feedbackLowPass.setLP(0.0f, hz, 0.7f);
}

void CrystalDelayCore::setFeedbackHighPassFilt(int on, float hz)
{
    highPassOn = on;
    highPassHz = hz;
    feedbackHighPass.setHP(0.0f, hz, 0.7f);
}

void CrystalDelayCore::reset()
{
    line.reset();
    line.rewind();
    readPosition = 0.0f;
    sliceCountdown = 0.0f;
    smoothedDelay = 0.0f;
    feedbackSample = 0.0f;
    oldSample = 0.0f;
    slicePosition = 0.0f;
}

inline float CrystalDelayCore::wrap(float position) const
{
    // A slice plus delay longer than the line, or a pitch ratio of more than
    // a line per sample, would leave a single wrap outside the line.
    const auto len = static_cast<float>(line.length());
    if (position >= 0.0f && position < len)
        return position;
    position = std::fmod(position, len);
    if (position < 0.0f)
        position += len;
    return position >= 0.0f && position < len ? position : 0.0f; // not a number: start of the line
}

inline float CrystalDelayCore::readLine(float position) const
{
    return readWrappedLinear(line.data(), line.length(), wrap(position));
}

void CrystalDelayCore::process(float* in, float* out, int n)
{
    if (n < 1)
        return;
    sliceLength = sampleRate * sliceTime;
    targetDelay = 2.0f * delayTime * sampleRate;
    const auto len = static_cast<float>(line.length());

    // The state and the settings live in locals for the loop: as members,
    // every store into the line could change them, and each was reloaded
    // every sample. The feedback filters are usually off: that loop has no
    // call, so nothing is spilled around one.
    const float gain = feedback, step = ratio, dry = dryLevel, wetGain = wetLevel;
    const float target = targetDelay, slice = sliceLength, rate = sampleRate;
    float delay = smoothedDelay;
    float fed = feedbackSample;
    float countdown = sliceCountdown;
    float position = readPosition;
    float sliced = slicePosition;
    float oldPosition = oldReadPosition;
    float fade = crossfadeLength;
    float old = oldSample;
    FiltOnePole::LowPassRun smoother = feedbackSmoother.lowPassRun();
    // The input's DC blocker steps in the same loop (its recursion overlaps
    // the rest) and still leaves its output in the caller's buffer.
    FiltOnePole::DcBlockerRun blocker = dcBlocker.dcBlockerRun();
    auto run = [&](auto filtered) {
        for (int i = 0; i < n; ++i)
        {
            const float x = blocker.step(in[i]);
            in[i] = x;
            delay = gliderule::InFloat::next(delay, target, 0.001f);
            if (std::fabs(target - delay) < 0.0001f)
                delay = target;

            line.write(gain * fed + x);

            if (countdown <= 0.0f)
            {
                fade = std::min(slice * 0.5f, rate * 0.25f);
                oldPosition = position;
                sliced = 0.0f;
                countdown = slice;
                position = wrap(static_cast<float>(line.nextIndex()) - 2.0f * slice - delay);
            }

            float tap = smoother.step(readLine(position));
            if constexpr (decltype(filtered)::value)
            {
                if (lowPassOn != 0)
                    tap = feedbackLowPass.tick(tap);
                if (highPassOn != 0)
                    tap = feedbackHighPass.tick(tap);
            }
            fed = tap;

            // The new tap fades in over the first half slice while the old one
            // fades out; an empty crossfade (no slice length) switches at once.
            const float t = sliced;
            const float X = fade;
            float fadeIn = 1.0f;
            float fadeOut = 0.0f;
            old = 0.0f;
            if (X > 0.0f)
            {
                fadeIn = std::min(1.0f, t / X);
                if (X - t > 0.0f)
                {
                    old = readLine(oldPosition);
                    fadeOut = std::max(0.0f, (X - t) / X);
                    oldPosition = wrap(oldPosition + step);
                }
            }
            const float wet = fadeIn * fed + fadeOut * old;

            sliced += 1.0f;
            countdown -= 1.0f;
            position += step;
            if (position > len)
                position -= len;
            out[i] = x * dry + wet * wetGain;
        }
    };
    if (lowPassOn != 0 || highPassOn != 0)
        run(std::true_type{});
    else
        run(std::false_type{});
    feedbackSmoother.endLowPassRun(smoother);
    dcBlocker.endDcBlockerRun(blocker);
    smoothedDelay = delay;
    feedbackSample = fed;
    sliceCountdown = countdown;
    readPosition = position;
    slicePosition = sliced;
    oldReadPosition = oldPosition;
    crossfadeLength = fade;
    oldSample = old;
}
