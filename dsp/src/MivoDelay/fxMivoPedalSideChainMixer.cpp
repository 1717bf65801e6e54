/*
 * Crossfades a main input with its side chain, sample by sample, and scales the sum.
 * applyParameter() only sets the targets of the two glides from the one mix knob; the gains
 * themselves move inside process(), one step per sample, whereas a new level takes effect at once.
 */
#include "MivoDelay/fxMivoPedalSideChainMixer.h"

#include "Core/Decibels.h"
#include "MivoDelay/PedalMixLaw.h"

namespace
{
constexpr ParameterRow kMivoPedalSideChainMixerKnobs[fxMivoPedalSideChainMixer::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};

// After 100 samples a gain has covered about 63 % of the way to its target (1 - 0.99^100).
constexpr float kGainGlide = 0.01f;
} // namespace

fxMivoPedalSideChainMixer::fxMivoPedalSideChainMixer() : FxBase(kMivoPedalSideChainMixerKnobs, Count)
{
    mainGlide.setCoefficient(kGainGlide);
    sideGlide.setCoefficient(kGainGlide);
    start();
}

void fxMivoPedalSideChainMixer::applyParameter(int index, float x)
{
    if (index == Mix)
    {
        const PedalMixGains gains = pedalMixGains(x);
        mainGlide.setTarget(gains.wet);
        sideGlide.setTarget(gains.dry);
    }
    else if (index == Level)
    {
        // -12..+12 dB, applied at once.
        output = static_cast<float>(dbToGainDouble(24.0f * x - 12.0f));
    }
}

float fxMivoPedalSideChainMixer::getParameter(int index)
{
    return index >= 0 && index < Count ? FxBase::getParameter(index) : -1.0f;
}

std::wstring fxMivoPedalSideChainMixer::getParameterText(int index)
{
    return index >= 0 && index < Count ? FxBase::getParameterText(index) : L"error";
}

void fxMivoPedalSideChainMixer::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int channels) {
        float* const* keys = param.ppSideChainInputs;
        const float* side[2] = {nullptr, nullptr};
        for (int c = 0; c < channels; ++c)
            side[c] = keys != nullptr ? keys[c] : nullptr;
        for (int i = 0; i < param.iSamples; ++i)
        {
            // One step per sample, shared by both channels.
            const float a = mainGlide.step();
            // Stepping inside the channel loop would make stereo glide twice as fast and give the
            // two channels different gains.
            const float b = sideGlide.step();
            for (int c = 0; c < channels; ++c)
            {
                const float key = side[c] != nullptr ? side[c][i] : 0.0f;
                // The input is read before the output at the same index is written, so a channel
                // may be processed in place.
                param.ppOutputs[c][i] = (a * param.ppInputs[c][i] + b * key) * output;
            }
        }
    });
}
