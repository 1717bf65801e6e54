#include "Fx/Modulation/FxUniVibe.h"

#include "Core/ClearStates.h"

namespace
{
constexpr ParameterRow kUniVibeParameters[FxUniVibe::Count] = {
    {nullptr, 0.4f, law::tenths()}, {nullptr, 0.6f, law::tenths()}, {nullptr, 0.6f, law::tenths()},
    {nullptr, 1.0f, law::tenths()}, {nullptr, 0.8f, law::tenths()},
};
// Depth after mode: the depth knob's target holds after a rate change.
constexpr int kUniVibeOrder[FxUniVibe::Count] = {FxUniVibe::Mode, FxUniVibe::Rate, FxUniVibe::Mix, FxUniVibe::Tone,
                                                 FxUniVibe::Depth};
// The vibrato's output is held below the rotor's by 3 dB.
constexpr double kVibratoGain = 0.707;
} // namespace

FxUniVibe::FxUniVibe() : FirstGenModulationFrame(kUniVibeParameters, Count, Channels::PerChannel)
{
    setApplicationOrder(kUniVibeOrder);
    start();
}

void FxUniVibe::prepareForRate()
{
    rotor.prepareForRate();
    voice.reset();
    voice.setCentre(centreDelay());
    chain.design();
}

void FxUniVibe::applyParameter(int index, float x)
{
    switch (index)
    {
    case Rate:
        rate = static_cast<float>(9.92 * static_cast<double>(x) + 0.08);
        voice.setRate(rate);
        break;
    case Mode:
        mode = x;
        voice.setSwing(sweepSwing(x < 0.5f ? 1.0f : 0.5f));
        break;
    case Mix: mix = x; break;
    case Depth: voice.setSwing(sweepSwing(x)); break;
    default: break;
    }
}

void FxUniVibe::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        if (mode < 0.5f)
        {
            out[i] = rotor.mixed(x, rate, mix);
        }
        else
        {
            out[i] = static_cast<float>(static_cast<double>(voice.wet(x) * mix + x) * kVibratoGain);
        }
    }
    chain.process(out, n);
}

void FxUniVibe::reset()
{
    rotor.reset();
    // The vibrato line goes with the rotor lines, so no old signal returns
    // after a power cycle; the voice chain carries on unless it is broken.
    voice.reset();
    clearBrokenStates(chain);
}
