/*
 * Turns the spring signal into its reverberant tail, in place. The input feeds a reflection
 * network and a reverb core side by side; each result passes its own shelf, and the weighted sum
 * then goes through the band limits, the DC blocker and two peaks. prepare() must come before
 * process(), as it sizes the reflection line and designs the filters.
 */
#include "ORBA2/Reverb/SpringReverb/SpringTail.h"

#include "Core/ClearStates.h"

#include <cstring>

namespace
{
// Line length and tap delays at 44100 Hz, scaled by the host rate's ratio to 44100.
constexpr int kLineAt44k = 300;
// The longest tap, 258, lies inside the 300-sample line, and both are scaled by the same ratio.
constexpr int kTapsAt44k[EarlyReflectionNetwork::kTaps] = {74, 258, 235, 71, 21, 52};
constexpr float kReflectionWeight = 0.699f;
constexpr float kReverbWeight = 0.999f;
} // namespace

SpringTail::SpringTail()
{
    for (FiltBiquad* f : {&reflectionShelf, &reverbShelf, &lowPass, &highPass, &highPeak, &lowPeak})
        f->reserveBlock(kMaxBlock);
}

void SpringTail::prepare(float hostRate, float rateRatio)
{
    // At 48000 Hz r is about 1.088, so the line becomes 326 samples and the 258 tap becomes 280,
    // both cut down to whole samples.
    const double r = static_cast<double>(hostRate) / 44100.0;
    network.setLength(static_cast<int>(kLineAt44k * r));
    int taps[EarlyReflectionNetwork::kTaps];
    for (int k = 0; k < EarlyReflectionNetwork::kTaps; ++k)
        taps[k] = static_cast<int>(kTapsAt44k[k] * r);
    network.setDelays(taps);
    dcBlocker.resetToConstruction();
    dcBlocker.DCBlockSet(0.997f);
    reverb.setwet(0.75f);
    reflectionShelf.setHS(-6.2f, 1750.0f * rateRatio, 2.0f);
    reverbShelf.setHS(-6.5f, 3000.0f * rateRatio, 2.0f);
    lowPass.setLP(0.0f, 8000.0f * rateRatio, 0.7f);
    highPass.setHP(0.0f, 20.0f * rateRatio, 0.7f);
    highPeak.setPK(-9.0f, 3200.0f * rateRatio, 0.7f);
    lowPeak.setPK(-6.0f, 100.0f * rateRatio, 1.0f);
    reverb.setSampleRate(22050);
}

void SpringTail::process(float* x, int n)
{
    // Both paths read this copy, because x is overwritten with their sum.
    std::memcpy(input, x, sizeof(float) * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        reflectionSum[i] = network.tick(input[i]);
    reflectionShelf.vDSP_process(reflectionSum, reflectionSum, n);
    // The core takes two channels; the mono signal serves as both, and both outputs share one
    // buffer.
    float* in[2] = {input, input};
    float* out[2] = {reverbOut, reverbOut};
    reverb.vDSP_process(in, out, 1, n);
    reverbShelf.vDSP_process(reverbOut, reverbOut, n);
    for (int i = 0; i < n; ++i)
        x[i] = kReverbWeight * reverbOut[i] + kReflectionWeight * reflectionSum[i];
    FiltBiquad* const band[] = {&lowPass, &highPass};
    FiltBiquad::vDSP_processChain(band, 2, x, x, n);
    dcBlocker.DCBlockProcess(x, x, n);
    FiltBiquad* const peaks[] = {&highPeak, &lowPeak};
    FiltBiquad::vDSP_processChain(peaks, 2, x, x, n);
}

bool SpringTail::stateIsFinite() const
{
    // A single broken filter, line or core makes the whole tail count as broken.
    for (const FiltBiquad* f : {&reflectionShelf, &reverbShelf, &lowPass, &highPass, &highPeak, &lowPeak})
        if (!f->stateIsFinite())
            return false;
    return dcBlocker.stateIsFinite() && network.isFinite() && reverb.isFinite();
}

void SpringTail::reset()
{
    clearStates(reflectionShelf, reverbShelf, lowPass, highPass, highPeak, lowPeak, dcBlocker);
    network.reset();
    reverb.reset();
}
