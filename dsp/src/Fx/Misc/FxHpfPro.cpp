/*
 * Each block passes through a second-order high-pass, then a knob-driven level taper, then a fixed
 * doubling. The filter writes to the output buffer and the two later steps work on it in place.
 * Knob changes reach the filter and taper through applyParameter, so processChannel reads no knob
 * itself.
 */
#include "Fx/Misc/FxHpfPro.h"

#include "Core/VectorOps.h"

namespace
{
constexpr float kHpfProQ = 0.7f;
constexpr ParameterRow kHpfProKnobs[FxHpfPro::KnobCount] = {
    {nullptr, 0.6f, law::linear(165.0f, 35.0f, L"Hz", 0)},
    {nullptr, 0.5f, law::tenths()},
};
} // namespace

FxHpfPro::FxHpfPro() : FxBase(kHpfProKnobs, KnobCount)
{
    levelTaper.setType(0);
    start();
}

void FxHpfPro::prepareForRate()
{
    // The block path's work buffers for the longest chunk, made here rather than in a block.
    highPass.reserveBlock(kMaxChunkSamples);
}

void FxHpfPro::applyParameter(int index, float value)
{
    if (index == Corner)
    {
        // The table's 0.6 gives 165 * 0.6 + 35 = 134 Hz.
        cornerHz = corner(value);
        highPass.setHP(0.0f, cornerHz, kHpfProQ);
    }
    else if (index == Level)
        levelTaper.setKnob(value);
}

void FxHpfPro::reset()
{
    if (!highPass.stateIsFinite())
        highPass.reset();
}

void FxHpfPro::processChannel(float* in, float* out, int samples)
{
    highPass.vDSP_process(in, out, samples);
    levelTaper.process(out, out, samples);
    vops::scale(out, kOutputGain, out, samples);
}
