/*
 * Routes a block either to the base class, which runs it per channel, or as a whole to processPair
 * inside the base's fade, and converts the sweeps' times into samples.
 */
#include "Common/Modulation/FirstGenModulationFrame.h"

FirstGenModulationFrame::FirstGenModulationFrame(const ParameterRow* table, int count, Channels c)
    : FxBase(table, count), channels(c)
{
}

void FirstGenModulationFrame::capability(FxCapability& cap)
{
    cap = channels == Channels::Pair ? FxCapabilityAllChannels : FxCapabilityPerChannel;
}

void FirstGenModulationFrame::process(const ProcessParam& param)
{
    if (channels == Channels::PerChannel)
    {
        FxBase::process(param);
        return;
    }
    if (param.iSamples <= 0 || param.iChannels < 1)
        return;
    // A third or fourth channel pointer is not ours: only a two-channel block is stereo.
    const bool stereo = param.iChannels == 2;
    // The fade gets the same channel count that processPair will touch, so a block of three
    // channels counts as one.
    processWithFade(param.ppInputs, param.ppOutputs, param.iSamples, stereo ? 2 : 1,
                    [&] { processPair(param.ppInputs, param.ppOutputs, param.iSamples, stereo); });
}

void FirstGenModulationFrame::processPair(float* const* in, float* const* out, int n, bool stereo)
{
    processChannel(in[0], out[0], n);
    if (stereo)
        processChannel(in[1], out[1], n);
}

float FirstGenModulationFrame::centreDelay()
{
    return static_cast<float>(0.0021 * static_cast<double>(sampleRate));
}

float FirstGenModulationFrame::sweepSwing(float knob)
{
    // At 48 kHz a full knob gives 96 samples against a centre of 100.8, so centre minus swing
    // stays positive for knobs up to 1.
    return sampleRate * 0.002f * knob;
}
