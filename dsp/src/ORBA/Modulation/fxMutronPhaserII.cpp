/*
 * Sweeps an all-pass chain sample by sample and feeds its last output back into its input, with
 * three knobs that set the feedback, sweep width and rate without a glide.
 */
#include "ORBA/Modulation/fxMutronPhaserII.h"

#include "Core/ClearStates.h"
#include "ORBA/Modulation/PhaserKnobs.h"

namespace
{
// The defaults come out as feedback 0.6 * 0.6 + 0.25 = 0.61, width -0.25 and a rate of 1.57 Hz.
constexpr ParameterRow kMutronPhaserIIParameters[fxMutronPhaserII::Count] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.3f, law::tenths()},
};
} // namespace

fxMutronPhaserII::fxMutronPhaserII() : FxBase(kMutronPhaserIIParameters, Count)
{
    start();
}

void fxMutronPhaserII::applyParameter(int index, float x)
{
    switch (index)
    {
    case Resonance: feedback = phaserknobs::resonance(x); break;
    case SweepWidth: width = phaserknobs::sweepWidth(x); break;
    case Rate: rate = phaserknobs::linearRate(x); break;
    default: break;
    }
}

void fxMutronPhaserII::processChannel(float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float a = PhaserCore::coefficient(phaser.sine(rate), width, PhaserCore::kBaseCoefficient);
        phaser.advance(rate);
        // The input gain of the circuit is 1.
        out[i] = phaser.run(in[i], feedback * phaser.last(), a, kSections);
    }
}

void fxMutronPhaserII::reset()
{
    clearStates(phaser);
}
