#include "ORBA2/Distortion/fxHarmonixBigMuffOrba2.h"

#include "Core/ClearStates.h"

#include <cmath>

namespace
{
constexpr ParameterRow kKnobs[fxHarmonixBigMuffOrba2::KnobCount] = {
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

constexpr float kGlide = 0.01f;
} // namespace

MuffToneVoicing muffToneVoicing(float t)
{
    const float m = t < 0.5f ? 2.0f * t : 1.0f - 2.0f * (t - 0.5f);
    return {-6.0f * m, 1400.0f - 800.0f * t, 12.0f * (1.0f - t) - 6.0f, 12.0f * t - 6.0f, 400.0f * t + 600.0f};
}

float muffSaturate(float d)
{
    const double x = d;
    return static_cast<float>(0.5 * x / (std::fabs(x) + 1.0));
}

fxHarmonixBigMuffOrba2::fxHarmonixBigMuffOrba2() : FxBase(kKnobs, KnobCount)
{
    volume.setType(3);
    start();
}

void fxHarmonixBigMuffOrba2::prepareForRate()
{
    stage.prepareForRate();
    inputLowPass.setLPF(1200.0f);
    // Designed at the base rate for 250 Hz, it runs at twice the rate: 500 Hz there.
    saturatorShelf.setHS(-3.0f, 500.0f / OversampledCurveStage::kFactor, 4.0f);
    inputHighPass.setHP(-12.0f, 150.0f, 0.7f);
    dcIn.DCBlockSetFc(20.0f);
    dcOut.DCBlockSetFc(20.0f);
    updateToneKnob();
}

void fxHarmonixBigMuffOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
        case Volume: volume.setKnob(x); break;
        case Tone: toneTarget = x; break;
        case Sustain:
            gain = static_cast<float>(std::pow(10.0, static_cast<double>(34.0f * audioTaper(x) + 40.0f) / 20.0));
            break;
        default: break;
    }
}

void fxHarmonixBigMuffOrba2::updateToneKnob()
{
    const MuffToneVoicing v = muffToneVoicing(tone);
    tonePeak.setPK(v.peakDb, v.peakHz, 1.0f);
    toneLowShelf.setLS(v.lowShelfDb, 1300.0f, 3.0f);
    toneHighShelf.setHS(v.highShelfDb, v.highShelfHz, 3.0f);
}

void fxHarmonixBigMuffOrba2::processChannel(float* in, float* out, int n)
{
    tone = tone + kGlide * (toneTarget - tone);
    updateToneKnob();

    dcIn.DCBlockProcess(in, out, n);
    inputHighPass.process(out, out, n);
    inputLowPass.LPF_Process(out, out, n);
    const float g = gain;
    stage.run(out, n, [this, g](float* w, int m) {
        for (int i = 0; i < m; ++i)
        {
            float y = muffSaturate(g * w[i] + kOffset);
            saturatorShelf.process(&y, &y, 1);
            w[i] = y;
        }
    });
    FiltBiquad* toneSections[3] = {&tonePeak, &toneLowShelf, &toneHighShelf};
    FiltBiquad::processCascade(toneSections, 3, out, out, n);
    dcOut.DCBlockProcess(out, out, n);
    volume.process(out, out, n);
    for (int i = 0; i < n; ++i)
        out[i] = out[i] * kOutputGain;
}

void fxHarmonixBigMuffOrba2::reset()
{
    clearBrokenStates(dcIn, dcOut, inputLowPass, saturatorShelf, toneLowShelf, toneHighShelf, tonePeak,
                      inputHighPass);
}
