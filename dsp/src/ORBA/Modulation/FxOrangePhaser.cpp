/*
 * Feeds each channel through a phaser core whose all-pass coefficient is recomputed for every
 * sample from a sine sweep. Both channels read the same width and rate fields, which knob changes
 * overwrite directly, without a glide.
 */
#include "ORBA/Modulation/FxOrangePhaser.h"

#include "ORBA/Modulation/PhaserKnobs.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kOrangePhaserParameters[FxOrangePhaser::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.3f, law::tenths()},
};
constexpr int kWidthTaper = 4;
} // namespace

FxOrangePhaser::FxOrangePhaser() : PairedPhaserFrame(kOrangePhaserParameters, Count)
{
    start();
}

void FxOrangePhaser::applyParameter(int index, float x)
{
    switch (index)
    {
    case SweepWidth: width = phaserknobs::sweepWidth(taperGain(kWidthTaper, x)); break;
    case Rate: rate = phaserknobs::linearRate(x); break;
    default: break;
    }
}

void FxOrangePhaser::runChannel(PhaserCore& phaser, const float* in, float* out, int n)
{
    for (int i = 0; i < n; ++i)
    {
        // The sweep is read at the current position before the counter advances.
        const float a = PhaserCore::coefficient(phaser.sine(rate), width, PhaserCore::kBaseCoefficient);
        phaser.advance(rate);
        // The input gain of the circuit is 1.
        out[i] = phaser.run(in[i], kFeedback * phaser.last(), a, kSections);
    }
}
