/*
 * Maps one fuzz knob to three linked settings and runs the audio through two nonlinear steps that
 * use them. The first works at twice the rate and carries an envelope from sample to sample, so
 * its samples must be processed in order; the second works at the base rate after a high-pass.
 * prepareForRate() sets the fixed filters and the envelope coefficient, while the fuzz knob later
 * replaces the provisional low-pass corner.
 */
#include "ORBA2/Distortion/fxFuzzBasicOrba2.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"

#include <cmath>

namespace
{
constexpr ParameterRow kFuzzBasicOrba2Knobs[fxFuzzBasicOrba2::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
};
constexpr float kFuzzBasicOrba2BlockerHz = 5.0f;

// The audio taper in this model's own evaluation order (its sums differ from
// the shared taper's in the last bit).
float fuzzAudioCurve(float x)
{
    // Gives 0 at 0 but about 0.9988 at 1, so the input gain tops out just under 12 dB.
    return ((0.144536301f * x) * x) * x * x + (((0.163357049f * x) * x) * x + ((0.314679325f * x) * x + 0.376238376f * x));
}
} // namespace

FuzzRemodelDrive fuzzRemodelDrive(float x)
{
    const float a = fuzzAudioCurve(x);
    // At x = 0.5 the curve gives about 0.296, hence an input gain of 1.51, and a corner near 4407
    // Hz. More fuzz lowers the corner from 5000 Hz towards 3000 Hz.
    const float exponent = 12.0f * a / 20.0f;
    FuzzRemodelDrive d;
    d.inputGain = static_cast<float>(std::pow(10.0, static_cast<double>(exponent)));
    // Uses the knob directly, not the curve: from -5 dB at 0 to 14.5 dB at 1, with 4.75 dB, a gain
    // of about 1.73, at the middle.
    d.outputDrive = static_cast<float>(std::pow(10.0, (19.5 * static_cast<double>(x) - 5.0) / 20.0));
    d.cornerHz = static_cast<float>((1.0 - static_cast<double>(a)) * 2000.0 + 3000.0);
    return d;
}

fxFuzzBasicOrba2::fxFuzzBasicOrba2() : FxBase(kFuzzBasicOrba2Knobs, KnobCount)
{
    offset.scale = kOffsetScale;
    level.setType(3);
    start();
}

void fxFuzzBasicOrba2::prepareForRate()
{
    stage.prepareForRate();
    offset.coefficient = oversampledEnvelopeCoefficient(LibCommon::sampleRate);
    corner.setLPF(3000.0f); // the fuzz knob, applied right after, sets its own corner
    inputHighPass.setHPF(20.0f);
    outputHighPass.setHPF(31.0f);
    outputBlocker.DCBlockSetFc(kFuzzBasicOrba2BlockerHz);
}

void fxFuzzBasicOrba2::applyParameter(int index, float x)
{
    if (index == Level)
        level.setKnob(x);
    else if (index == Fuzz)
    {
        fuzz = fuzzRemodelDrive(x);
        corner.setLPF(fuzz.cornerHz);
    }
}

void fxFuzzBasicOrba2::processChannel(float* in, float* out, int n)
{
    inputHighPass.HPF_Process(in, out, n);
    corner.LPF_Process(out, out, n);
    stage.run(out, n, [this](float* w, int m) {
        const float gain = fuzz.inputGain;
        // The gain comes before the shift because the envelope must follow the driven level, not
        // the raw input.
        for (int i = 0; i < m; ++i)
            w[i] = kFuzzFaceCurve(offset.shift(w[i] * gain));
    });
    outputHighPass.HPF_Process(out, out, n);
    const float drive = fuzz.outputDrive;
    for (int i = 0; i < n; ++i)
        out[i] = fuzzSaturate(out[i] * drive, 0.8);
    outputBlocker.DCBlockProcess(out, out, n);
    level.process(out, out, n);
}

void fxFuzzBasicOrba2::reset()
{
    offset.reset();
    clearBrokenStates(inputHighPass, corner, outputHighPass, outputBlocker);
}
