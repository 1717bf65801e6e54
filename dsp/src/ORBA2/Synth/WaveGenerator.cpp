#include "ORBA2/Synth/WaveGenerator.h"
#include "Core/Glide.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kTwoPi = 6.28318530717958647692f;
// The white and random-level waves' level, and the pink bank's make-up.
constexpr float kNoiseLevel = 0.7586f;
constexpr float kPinkLevel = 18.197f;
// Shares of the distance to the targets moved per sample.
constexpr float kWaveGeneratorRateShare = 0.0005f, kWaveGeneratorDepthShare = 0.01f, kDutyShare = 0.001f;
} // namespace

void WaveGenerator::setSampleRate(float rate)
{
    fs = rate;
    // A full swing of the square types takes 0.1 ms.
    slew = 2.0f / (0.0001f * fs);
    // Stages a factor of 4 apart from just below fs / 2 pi down to 1 Hz; each
    // one 6 dB below the one after it.
    float f = fs / kTwoPi - 1.0f;
    stageCount = 0;
    while (f > 1.0f && stageCount < kMaxPinkStages)
    {
        stages[stageCount].coefficient = kTwoPi * f / fs;
        f /= 4.0f;
        ++stageCount;
    }
    float sum = 0.0f;
    for (int j = 0; j < stageCount; ++j)
    {
        stages[j].weight = std::pow(10.0f, -6.0f * static_cast<float>(stageCount - 1 - j) / 20.0f);
        stages[j].state = 0.0f;
        sum += stages[j].weight;
    }
    normaliser = sum > 0.0f ? 1.0f / sum : 1.0f;
}

void WaveGenerator::setRate(float hz)
{
    if (std::isfinite(hz))
        rateTarget = hz;
}

std::wstring WaveGenerator::typeName(int t)
{
    static const wchar_t* const kNames[TypeCount] = {L"Sine",           L"Cosine",      L"Triangle", L"Square",
                                                     L"Rounded Square", L"Saw Up",      L"Saw Down", L"White Noise",
                                                     L"Pink Noise",     L"Random Level"};
    return t >= 0 && t < TypeCount ? kNames[t] : L"??";
}

std::wstring WaveGenerator::getTypeName() const
{
    return typeName(type);
}

float WaveGenerator::nextUniform()
{
    // xorshift32; its top 31 bits are the integer.
    noiseState ^= noiseState << 13;
    noiseState ^= noiseState >> 17;
    noiseState ^= noiseState << 5;
    const float q = static_cast<float>(noiseState >> 1);
    return 2.0f * q / 2147483648.0f - 1.0f;
}

float WaveGenerator::ramp(float t, float period, float risingShare)
{
    const float s = risingShare * period;
    if (t < s)
        return 2.0f * t / s - 1.0f;
    return 2.0f * (1.0f - (t - s) / (period - s)) - 1.0f;
}

float WaveGenerator::square(float t, float period, bool rounded)
{
    const float k = rounded && !(held > -0.8f && held < 0.8f) ? 0.02f * slew : slew;
    held = t < dutyNow * period ? std::max(held - k, -1.0f) : std::min(held + k, 1.0f);
    return held;
}

void WaveGenerator::getVector(float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        rateNow = gliderule::InFloat::next(rateNow, rateTarget, kWaveGeneratorRateShare);
        depthNow = gliderule::InFloat::next(depthNow, depthTarget, kWaveGeneratorDepthShare);
        dutyNow = gliderule::InFloat::next(dutyNow, dutyTarget, kDutyShare);
        const float period = fs / rateNow;
        const float t = counter < period ? counter : counter - std::floor(counter / period) * period;
        float y = 0.0f;
        switch (type)
        {
        case Triangle: y = ramp(t, period, dutyNow); break;
        case SawUp: y = ramp(t, period, 0.9f); break;
        case SawDown: y = ramp(t, period, 0.1f); break;
        case Square:
        case RoundedSquare: y = square(t, period, type == RoundedSquare); break;
        case WhiteNoise: y = kNoiseLevel * nextUniform(); break;
        case PinkNoise:
        {
            const float u = nextUniform();
            float sum = 0.0f;
            for (int j = 0; j < stageCount; ++j)
            {
                stages[j].state = (1.0f - stages[j].coefficient) * stages[j].state + stages[j].coefficient * u;
                sum += stages[j].weight * stages[j].state;
            }
            y = kPinkLevel * normaliser * sum;
            break;
        }
        case RandomLevel:
            if (counter < 1.0f)
                held = nextUniform();
            y = kNoiseLevel * held;
            break;
        case Cosine: y = std::cos(kTwoPi * rateNow * counter / fs); break;
        default: y = std::sin(kTwoPi * rateNow * counter / fs); break;
        }
        counter += 1.0f;
        if (counter >= period)
            counter -= period;
        out[i] = y * depthNow;
    }
}
