/*
 * Produces the control value that sweeps the modulation, one per sample. next() moves the rate and
 * the depth toward their targets, reads the wave at the current count, then advances the count.
 * The phase is derived from the count and the current rate, so a rate change also shifts the
 * phase; the rate has to stay above 0 because four of the shapes divide by it.
 */
#include "MivoDelay/ToneStageOscillator.h"
#include "Core/Glide.h"

#include "Core/LibCommon.h"

#include <algorithm>
#include <cmath>

float ToneStageOscillator::next(Wave wave, float rateTarget, float depthTarget, float sampleRate)
{
    rateNow = gliderule::InFloat::next(rateNow, rateTarget, 0.01f);
    depthNow = gliderule::InFloat::next(depthNow, depthTarget, 0.0005f);
    const float v = shape(wave, sampleRate);
    ++counter;
    if (static_cast<float>(counter) * rateNow >= sampleRate)
        counter = 0;
    return v;
}

float ToneStageOscillator::shape(Wave wave, float sampleRate) const
{
    switch (wave)
    {
    case Wave::Sine: return std::cos(static_cast<float>(counter) * LibCommon::twoPi * rateNow / sampleRate);
    case Wave::Triangle:
    {
        const float half = sampleRate / (2.0f * rateNow);
        const int m = counter % std::max(static_cast<int>(2.0f * half), 1);
        // Starts at 1, reaches -1 at half and climbs back: at 44100 Hz and a rate of 2 Hz, half is
        // 11025 samples.
        return 1.0f - 2.0f * (half - std::fabs(static_cast<float>(m) - half)) / half;
    }
    case Wave::Square:
    {
        const int period = std::max(static_cast<int>(sampleRate / rateNow), 1);
        return counter % period < period / 2 ? 1.0f : -1.0f;
    }
    case Wave::SawUp:
    case Wave::SawDown:
    {
        // The rising saw climbs for 90 % of the period, the falling one for 10 %.
        const int period = std::max(static_cast<int>(sampleRate / rateNow), 2);
        // A period of 1000 samples rises for 900 or for 100. The minimum period of 2 leaves at
        // least one sample to each part, so neither division below is by zero.
        const int rise = std::clamp(static_cast<int>(static_cast<float>(period) * (wave == Wave::SawUp ? 0.9f : 0.1f)),
                                    1, period - 1);
        const int m = counter % period;
        const float u = m < rise ? static_cast<float>(m % rise) / static_cast<float>(rise)
                                 : 1.0f - static_cast<float>((m - rise) % (period - rise))
                                              / static_cast<float>(period - rise);
        return 2.0f * u - 1.0f;
    }
    }
    return 0.0f;
}

void ToneStageOscillator::clearBrokenStates()
{
    if (!std::isfinite(rateNow))
        rateNow = kSlowestRate;
    if (!std::isfinite(depthNow))
        depthNow = 0.0f;
}
