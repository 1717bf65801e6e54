/*
 * Runs each block through the muff stages, the volume taper and a fixed output gain. Parameter
 * changes set the sustain gain directly but give the tone only a target. The audio path glides the
 * tone towards that target and voices the stages again before they run.
 */
#include "ORBA2/Distortion/fxHarmonixBigMuffOrba2.h"

#include "Core/Glide.h"

namespace
{
constexpr ParameterRow kHarmonixBigMuffOrba2Knobs[fxHarmonixBigMuffOrba2::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

constexpr float kHarmonixBigMuffOrba2Glide = 0.01f;
} // namespace

fxHarmonixBigMuffOrba2::fxHarmonixBigMuffOrba2() : FxBase(kHarmonixBigMuffOrba2Knobs, KnobCount)
{
    volume.setType(3);
    start();
}

void fxHarmonixBigMuffOrba2::prepareForRate()
{
    stages.prepareForRate();
    updateToneKnob();
}

void fxHarmonixBigMuffOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
        case Volume: volume.setKnob(x); break;
        case Tone: toneTarget = x; break;
        case Sustain: gain = muffSustainGain(x); break;
        default: break;
    }
}

void fxHarmonixBigMuffOrba2::updateToneKnob()
{
    stages.voice(tone);
}

void fxHarmonixBigMuffOrba2::processChannel(float* in, float* out, int n)
{
    // One glide step is taken per block whatever its length, so the tone settles in fewer samples
    // when blocks are short.
    tone = gliderule::InFloat::next(tone, toneTarget, kHarmonixBigMuffOrba2Glide);
    updateToneKnob();

    const float g = gain;
    stages.run(in, out, n, [g] { return g; });
    volume.process(out, out, n);
    for (int i = 0; i < n; ++i)
        out[i] = out[i] * kOutputGain;
}

void fxHarmonixBigMuffOrba2::reset()
{
    stages.clearBrokenStates();
}
