#include "Fx/Misc/fxNoisegateBrann.h"

namespace
{
// Exactly 0.5 reads "REDUC" and runs the reduce mode too: what the player reads is what plays.
constexpr ParameterRow kNoisegateBrannKnobs[fxNoisegateBrann::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.4f, law::onOff(L"REDUC", L"MUTE", SwitchRule::AtLeast, 0.5f)},
};
} // namespace

fxNoisegateBrann::fxNoisegateBrann() : NoisegateFrame(kNoisegateBrannKnobs, KnobCount, Key::SideChain)
{
    gate.setAudioSplit(ThreeBandGate::AudioSplit::Biquad);
    start();
}

void fxNoisegateBrann::prepareForRate()
{
    NoisegateFrame::prepareForRate();
    // Re-rated with the split filters, so the corner stays at 1000 Hz at every rate.
    outputLowPass.setLPF(kOutputLowPassHz);
}

void fxNoisegateBrann::applyParameter(int index, float value)
{
    if (index == Threshold)
        setThreshold(value);
    else if (index == ResponseSpeed)
        setBandSpeeds(value, true);
    else if (index == Mode)
        gate.setBandMix(row(Mode).law.isOn(value) ? ThreeBandGate::BandMix::HighOnly
                                                  : ThreeBandGate::BandMix::AllBands);
}

void fxNoisegateBrann::finishBlock(float* out, int n)
{
    if (reducing())
        outputLowPass.process(out, out, n);
}

void fxNoisegateBrann::reset()
{
    NoisegateFrame::reset();
    if (!outputLowPass.stateIsFinite())
        outputLowPass.reset();
}
