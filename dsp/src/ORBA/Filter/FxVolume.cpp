#include "ORBA/Filter/FxVolume.h"

#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kVolumeKnobs[FxVolume::KnobCount] = {
    {nullptr, 1.0f, law::tenths()},
};

constexpr float kGainStep = 0.001f; // of the remaining distance, per sample
} // namespace

FxVolume::FxVolume() : FxBase(kVolumeKnobs, KnobCount)
{
    gain.setCoefficient(kGainStep);
    start();
    // Unity at first, settling on the taper of the full knob.
    gain.jumpTo(1.0f);
    gain.setTarget(audioTaper(1.0f));
}

void FxVolume::applyParameter(int index, float value)
{
    if (index == Volume)
        gain.setTarget(audioTaper(value));
}

void FxVolume::process(const ProcessParam& param)
{
    if (param.iSamples <= 0 || param.iChannels <= 0)
        return;
    float* in = param.ppInputs[0];
    float* out = param.ppOutputs[0];
    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, 1,
                    [&] { gain.applyGain(in, out, param.iSamples); });
}
