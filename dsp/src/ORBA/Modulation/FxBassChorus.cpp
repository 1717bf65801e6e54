/*
 * High-passes the input, feeds it to a delay line, and sums four moving reads of that line into a
 * wet signal added to the untouched input. Each block runs in two passes: the first fills the
 * voice buffer, the second applies the two levels and writes the output. The sweep, the glides and
 * the line carry over from block to block.
 */
#include "ORBA/Modulation/FxBassChorus.h"

#include "Core/Glide.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kBassChorusParameters[FxBassChorus::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 1.0f, law::linear(480.0f, 20.0f, L"Hz", 0)},
    {nullptr, 0.3f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
constexpr int kBassChorusOrder[FxBassChorus::Count] = {FxBassChorus::Level, FxBassChorus::LevelTrim, FxBassChorus::Rate,
                                                       FxBassChorus::Depth, FxBassChorus::LowFilter};
constexpr double kBaseSeconds[FxBassChorus::kVoices] = {0.003, 0.005, 0.010, 0.030};
} // namespace

FxBassChorus::FxBassChorus() : FxBase(kBassChorusParameters, Count)
{
    valueTextFollowsRows = true;
    setApplicationOrder(kBassChorusOrder);
    start();
}

void FxBassChorus::prepareForRate()
{
    line.reset();
    line.rewind();
    // At 48000 Hz the base delays are 144, 240, 480 and 1440 samples.
    for (int v = 0; v < kVoices; ++v)
        base[v] = static_cast<float>(kBaseSeconds[v] * static_cast<double>(sampleRate));
}

void FxBassChorus::applyParameter(int index, float x)
{
    switch (index)
    {
    case Level: level[0] = x; break;
    case LevelTrim: level[1] = x; break;
    case LowFilter: lowFilter.setHP(0.0f, 480.0f * x + 20.0f, 0.7f); break;
    // A taper value of 0.5 gives 5.04 Hz; the lowest rate, at taper value 0, is 0.08 Hz.
    case Rate: rate = static_cast<float>(static_cast<double>(audioTaper(x)) * 9.92 + 0.08); break;
    // Full depth is 2 ms, or 96 samples at 48000 Hz, so the shortest voice swings between 1 and 5
    // ms and stays clear of the line's lower limit. The value is in samples and fits only the rate
    // it was computed for.
    case Depth: depth = sampleRate * 0.002f * x; break;
    default: break;
    }
}

void FxBassChorus::processChannel(float* in, float* out, int n)
{
    lowFilter.process(in, filtered, n);
    for (int i = 0; i < n; ++i)
    {
        rateNow = gliderule::InDouble::next(rateNow, rate, 0.01);
        // Depth moves twenty times more slowly than rate, because it shifts the read positions
        // directly and a fast change would bend the pitch.
        depthNow = gliderule::InDouble::next(depthNow, depth, 0.0005);
        const float swing = depthNow * std::cos(sweep.phase(rateNow));
        // Voices 0 and 2 swing with the sweep, 1 and 3 against it.
        voices[i] = line.read(base[0] + swing) + line.read(base[1] - swing) + line.read(base[2] + swing)
                    + line.read(base[3] - swing);
        sweep.advance(rateNow);
        line.write(filtered[i]);
    }
    for (int i = 0; i < n; ++i)
    {
        levelNow[0] = gliderule::InDouble::next(levelNow[0], level[0], 0.01);
        levelNow[1] = gliderule::InDouble::next(levelNow[1], level[1], 0.01);
        // The two levels multiply: both at 0.5 give the voices a gain of 0.25.
        out[i] = levelNow[0] * levelNow[1] * voices[i] + in[i];
    }
}

void FxBassChorus::reset()
{
    line.reset();
    if (!lowFilter.stateIsFinite())
        lowFilter.reset();
}
