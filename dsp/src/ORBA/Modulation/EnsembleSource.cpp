/*
 * Produces the wet signal for one or two channels, either from the chorus core or by multiplying
 * the input by a throbbing gain, then runs each channel through its own voice chain. The mode flag
 * decides which generator receives the knobs and which one renders, so the idle generator keeps
 * its old settings.
 */
#include "ORBA/Modulation/EnsembleSource.h"

#include "Core/BlockChunk.h"
#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "Tables/Taper.h"

EnsembleSource::EnsembleSource()
{
    configureCrossPannedEnsemble(core);
    for (AutoBuffer& b : buffers)
        b.growTo(kMaxChunkSamples);
}

void EnsembleSource::setRateKnob(float x)
{
    const float curve = audioTaper(x);
    if (chorus)
    {
        // A curve value of 0.5 gives 3.04 Hz for the first rate and 0.304 Hz for the second.
        const auto hz = static_cast<float>(static_cast<double>(curve) * 5.92 + 0.08);
        core.setRate(0, hz);
        core.setRate(1, hz / 10.0f);
    }
    else
    {
        throb.setRate(curve * 6.0f + 4.0f);
    }
}

void EnsembleSource::setDepthKnob(float x)
{
    if (chorus)
    {
        core.setDepth(0, x);
        core.setDepth(1, x);
    }
    else
    {
        throb.setDepth(x);
    }
}

void EnsembleSource::prepareForRate()
{
    for (VoiceChain& chain : chains)
        chain.design();
    core.setSampleRate(LibCommon::sampleRate);
}

void EnsembleSource::reset()
{
    core.reset();
    clearBrokenStates(chains);
}

void EnsembleSource::render(float* const* inputs, int samples, int channels)
{
    float* wet[2] = {buffers[0].growTo(samples), buffers[1].growTo(samples)};
    if (chorus)
    {
        core.process(inputs, wet, samples, channels);
    }
    else
    {
        // The core stands still: its lines keep what they held.
        for (int i = 0; i < samples; ++i)
        {
            // Drawn once per frame and shared by both channels; a second call would advance the
            // throb twice as fast.
            const float g = throb.next();
            wet[0][i] = g * inputs[0][i];
            if (channels >= 2)
                wet[1][i] = inputs[1][i] * g;
        }
    }
    for (int c = 0; c < channels; ++c)
        chains[c].process(wet[c], samples);
}
