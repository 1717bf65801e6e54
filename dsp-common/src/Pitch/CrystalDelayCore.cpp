#include "Pitch/CrystalDelayCore.h"
#include "Core/Glide.h"

#include "Core/VectorOps.h"
#include "Delay/WrappedRead.h"

#include <algorithm>
#include <cmath>

CrystalDelayCore::CrystalDelayCore()
{
    length = static_cast<int32_t>(44100.0f * kLineSeconds); // 176841 samples
    line.resizeTo(length);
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
    {
        const auto wanted = static_cast<int32_t>(rate * kLineSeconds);
        if (wanted != length)
        {
            line.resizeTo(wanted);
            length = wanted;
        }
    }
    vops::clear(line.data, length);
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
    vops::clear(line.data, length);
    writeIndex = 0;
    readPosition = 0.0f;
    sliceCountdown = 0.0f;
    smoothedDelay = 0.0f;
    feedbackSample = 0.0f;
    oldSample = 0.0f;
    slicePosition = 0.0f;
}

float CrystalDelayCore::wrap(float position) const
{
    // A slice plus delay longer than the line, or a pitch ratio of more than
    // a line per sample, would leave a single wrap outside the line.
    const auto len = static_cast<float>(length);
    if (position >= 0.0f && position < len)
        return position;
    position = std::fmod(position, len);
    if (position < 0.0f)
        position += len;
    return position >= 0.0f && position < len ? position : 0.0f; // not a number: start of the line
}

float CrystalDelayCore::readLine(float position) const
{
    return readWrappedLinear(line.data, length, wrap(position));
}

void CrystalDelayCore::process(float* in, float* out, int n)
{
    if (n < 1 || length < 1)
        return;
    sliceLength = sampleRate * sliceTime;
    targetDelay = 2.0f * delayTime * sampleRate;
    dcBlocker.DCBlockProcess(in, in, n);
    const auto len = static_cast<float>(length);

    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        smoothedDelay = gliderule::InFloat::next(smoothedDelay, targetDelay, 0.001f);
        if (std::fabs(targetDelay - smoothedDelay) < 0.0001f)
            smoothedDelay = targetDelay;

        line.data[writeIndex] = feedback * feedbackSample + x;
        if (++writeIndex >= length)
            writeIndex = 0;

        if (sliceCountdown <= 0.0f)
        {
            crossfadeLength = std::min(sliceLength * 0.5f, sampleRate * 0.25f);
            oldReadPosition = readPosition;
            slicePosition = 0.0f;
            sliceCountdown = sliceLength;
            readPosition = wrap(static_cast<float>(writeIndex) - 2.0f * sliceLength - smoothedDelay);
        }

        float tap = readLine(readPosition);
        feedbackSmoother.process(&tap, &tap, 1);
        if (lowPassOn != 0)
            tap = feedbackLowPass.tick(tap);
        if (highPassOn != 0)
            tap = feedbackHighPass.tick(tap);
        feedbackSample = tap;

        // The new tap fades in over the first half slice while the old one
        // fades out; an empty crossfade (no slice length) switches at once.
        const float t = slicePosition;
        const float X = crossfadeLength;
        float fadeIn = 1.0f;
        float fadeOut = 0.0f;
        oldSample = 0.0f;
        if (X > 0.0f)
        {
            fadeIn = std::min(1.0f, t / X);
            if (X - t > 0.0f)
            {
                oldSample = readLine(oldReadPosition);
                fadeOut = std::max(0.0f, (X - t) / X);
                oldReadPosition = wrap(oldReadPosition + ratio);
            }
        }
        const float wet = fadeIn * feedbackSample + fadeOut * oldSample;

        slicePosition += 1.0f;
        sliceCountdown -= 1.0f;
        readPosition += ratio;
        if (readPosition > len)
            readPosition -= len;
        out[i] = x * dryLevel + wet * wetLevel;
    }
}
