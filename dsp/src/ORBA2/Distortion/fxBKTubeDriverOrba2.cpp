/*
 * Drives a quartic tube curve from a filtered, heavily amplified input and shapes the result with
 * two equaliser bands. Knob changes redesign filters or gains straight away in applyParameter(),
 * without smoothing, and processChannel() then uses them as they stand. Apart from the first
 * scale, which moves the input into out, the chain works in place on out.
 */
#include "ORBA2/Distortion/fxBKTubeDriverOrba2.h"

#include "Core/ClearStates.h"
#include "Core/VectorOps.h"

#include <cmath>

namespace
{
constexpr ParameterRow kBKTubeDriverOrba2Knobs[fxBKTubeDriverOrba2::KnobCount] = {
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.5f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
};

constexpr int kBKTubeDriverOrba212AX7 = 0;
} // namespace

fxBKTubeDriverOrba2::fxBKTubeDriverOrba2() : FxBase(kBKTubeDriverOrba2Knobs, KnobCount)
{
    // Centred at 0.2, then run at 0.25: silence leaves -0.111473, which the DC blocker removes.
    tube.setBias(0.2f);
    tube.poly4SetCurve(kBKTubeDriverOrba212AX7);
    tube.setBias(0.25f);
    level.setType(3);
    start();
}

void fxBKTubeDriverOrba2::prepareForRate()
{
    stage.prepareForRate();
    highPass.setHPF(1000.0f);
    dcBlocker.DCBlockSet(0.997f);
}

void fxBKTubeDriverOrba2::applyParameter(int index, float x)
{
    if (index == Level)
        level.setKnob(x);
    else if (index == Treble)
        trebleShelf.setHS(10.0f * x, 2000.0f, 3.0f);
    else if (index == Bass)
        bassPeak.setPK(12.0f * x + 4.0f, 100.0f - 40.0f * x, 0.1f);
    else if (index == Drive)
    {
        // The decibel figure is kept for driveDb() and its linear form for the audio path. At x =
        // 0.6 this is 33.6 dB, a gain of about 47.9, and the low-pass falls to 2720 Hz, so more
        // drive also means a darker input.
        driveInDb = 16.0f * x + 24.0f;
        driveLinear = static_cast<float>(std::pow(10.0, static_cast<double>(driveInDb / 20.0f)));
        lowPass.setLPF(5000.0f - 3800.0f * x);
    }
}

void fxBKTubeDriverOrba2::processChannel(float* in, float* out, int n)
{
    vops::scale(in, driveLinear, out, n);
    highPass.HPF_Process(out, out, n);
    lowPass.LPF_Process(out, out, n);
    stage.run(out, n, [this](float* w, int m) { tube.vDSP_poly4BiasProcess(w, w, m); });
    dcBlocker.DCBlockProcess(out, out, n);
    // The cascade takes pointers, so the two bands keep their own histories between blocks.
    FiltBiquad* chain[2] = {&trebleShelf, &bassPeak};
    FiltBiquad::processCascade(chain, 2, out, out, n);
    level.process(out, out, n);
    vops::scale(out, kOutputGain, out, n);
}

void fxBKTubeDriverOrba2::reset()
{
    clearBrokenStates(highPass, lowPass, dcBlocker, trebleShelf, bassPeak);
}
