/*
 * Sets up a feed-forward comb for the running rate and passes each block through it.
 */
#include "Fx/Misc/fxHumReduction.h"

#include "Core/LibCommon.h"

namespace
{
constexpr ParameterRow kHumReductionKnobs[fxHumReduction::KnobCount] = {
    {nullptr, 1.0f, law::tenths()},
    {nullptr, 0.0f, law::tenths()},
};
} // namespace

fxHumReduction::fxHumReduction() : FxBase(kHumReductionKnobs, KnobCount)
{
    start();
}

void fxHumReduction::prepareForRate()
{
    // Sized here, on a rate change, never while processing; the new rate starts from silence.
    lineSamples = static_cast<int>(0.5f * LibCommon::sampleRate);
    // At 48000 Hz the line holds 24000 samples and the period is 800, well within the capacity.
    comb.setCapacity(lineSamples);
    comb.setPeriod(period(LibCommon::sampleRate));
}

void fxHumReduction::applyParameter(int index, float value)
{
    if (index == Amount)
        comb.setGain(value);
}

void fxHumReduction::reset()
{
    // Comparing the recovery count with the one last seen clears the line once per new recovery;
    // other resets keep its contents.
    if (recoveredBlocks() == recoveriesSeen)
        return;
    recoveriesSeen = recoveredBlocks();
    comb.reset();
}

void fxHumReduction::processChannel(float* in, float* out, int samples)
{
    comb.process(in, out, samples);
}
