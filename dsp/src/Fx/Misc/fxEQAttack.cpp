/*
 * Builds an equaliser from two filter cascades fed by the same input and mixed back with it. Knob
 * changes reach only the targets; process() moves the gains toward them and then lets FxBase run
 * the block, so processChannel() sees gains that stay constant throughout that block.
 */
#include "Fx/Misc/fxEQAttack.h"

#include "Core/ClearStates.h"
#include "Tables/Taper.h"

namespace
{
constexpr ParameterRow kEQAttackParameters[fxEQAttack::Count] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
constexpr float kLowCornerHz = 150.0f;
constexpr float kHighCornerHz = 3500.0f;
constexpr float kSectionQ = 0.7f;
// The dry level follows the type-1 taper.
constexpr int kDryTaper = 1;
constexpr double kEQAttackGlideShare = 0.1;
} // namespace

fxEQAttack::fxEQAttack() : FxBase(kEQAttackParameters, Count)
{
    lowBand.resizeTo(kMaxChunkSamples);
    highBand.resizeTo(kMaxChunkSamples);
    start();
}

void fxEQAttack::prepareForRate()
{
    for (int i = 0; i < kSections; ++i)
    {
        lowPass[i].setLP(0.0f, kLowCornerHz, kSectionQ);
        highPass[i].setHP(0.0f, kHighCornerHz, kSectionQ);
    }
}

void fxEQAttack::applyParameter(int index, float x)
{
    if (index == LowAmount)
        targets[Low] = x;
    else if (index == HighAmount)
        targets[High] = x;
    else
        targets[Dry] = taperGain(kDryTaper, x);
}

void fxEQAttack::process(float** inputs, float** outputs, int samples)
{
    // Each step covers a tenth of the remaining distance, so a gain at 0.5 aiming for 1.0 goes to
    // 0.55, then 0.595. Empty or bypassed blocks leave the gains where they are.
    if (samples > 0 && !isBypassed())
        for (int g = 0; g < GainCount; ++g)
            gains[g] =
                static_cast<float>(gains[g] + (static_cast<double>(targets[g]) - gains[g]) * kEQAttackGlideShare);
    FxBase::process(inputs, outputs, samples);
}

void fxEQAttack::processChannel(float* in, float* out, int n)
{
    FiltBiquad* lows[kSections] = {&lowPass[0], &lowPass[1], &lowPass[2]};
    FiltBiquad* highs[kSections] = {&highPass[0], &highPass[1], &highPass[2]};
    // Both cascades write to scratch, which keeps the input intact for the dry term below; n must
    // not exceed kMaxChunkSamples, the size of each scratch buffer.
    FiltBiquad::processCascade(lows, kSections, in, lowBand.data, n);
    FiltBiquad::processCascade(highs, kSections, in, highBand.data, n);
    const double low = gains[Low], high = gains[High], dry = gains[Dry];
    const float* l = lowBand.data;
    const float* h = highBand.data;
    // The effective weights are 6 for each band and 1.5 for dry: a low gain of 0.5 adds three
    // times the low band.
    for (int s = 0; s < n; ++s)
        out[s] = static_cast<float>(3.0 * (high * 2.0 * h[s] + (low * 2.0 * l[s] + dry * 0.5 * in[s])));
}

void fxEQAttack::reset()
{
    clearBrokenStates(lowPass, highPass);
}
