/*
 * Renders the wet signal for a whole block, then mixes it with the dry input channel by channel.
 * Knob changes go to the ensemble or to the two gains used in the mix. The mode is read once after
 * rendering, so a block is mixed entirely one way.
 */
#include "ORBA/Modulation/fxBossCE1Chorus.h"

fxBossCE1Chorus::fxBossCE1Chorus() : ModulationModelFrame(kRows, Count, Channels::Pair)
{
    setApplicationOrder(kOrder);
    start();
}

void fxBossCE1Chorus::applyParameter(int index, float x)
{
    switch (index)
    {
    case OutputLevel: outputGain = x; break;
    case EffectLevel: effectGain = x; break;
    case Depth: ensemble.setDepthKnob(x); break;
    case Rate: ensemble.setRateKnob(x); break;
    case Mode: ensemble.switchMode(row(Mode).law.isOn(x), value(Rate), value(Depth)); break;
    default: break;
    }
}

void fxBossCE1Chorus::processPair(float* const* in, float* const* out, int n, int channels)
{
    ensemble.render(in, n, channels);
    const bool chorus = ensemble.chorusMode();
    // At effect level 0.5 this gives 0.5 * 0.6 + 0.4 = 0.7; only the Vibrato mix uses it.
    const auto dryShare = static_cast<double>(1.0f - effectGain) * 0.6 + 0.4;
    for (int c = 0; c < channels; ++c)
    {
        const float* wet = ensemble.wet(c);
        for (int i = 0; i < n; ++i)
        {
            const float dry = in[c][i];
            const float y = chorus ? dry + effectGain * wet[i]
                                   : static_cast<float>(static_cast<double>(effectGain * wet[i])
                                                        + dryShare * static_cast<double>(dry));
            out[c][i] = y * outputGain;
        }
    }
}
