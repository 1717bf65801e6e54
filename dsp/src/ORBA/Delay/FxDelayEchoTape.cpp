/*
 * Mixes the input to one mono signal, runs it through the preamp and three tape heads, and adds
 * the shaped sum of the heard heads to the dry channels. Knob changes are turned into gains,
 * filter settings and head targets as they are applied, and process only reads them. One wow value
 * is drawn per call and shared by the heads, while the block itself is worked through in pieces
 * held in one work buffer.
 */
#include "ORBA/Delay/FxDelayEchoTape.h"

#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"

#include <cmath>

namespace
{
static_assert(FxDelayEchoTape::Count == 14, "the three-head layout");

// Free time of each head: (slope x + 69, 131 or 189) ms.
constexpr double kDelayEchoTapeHeadSlopeMs[FxDelayEchoTape::kHeads] = {108.0, 206.0, 300.0};

float delayEchoTapeLevelGain(float x)
{
    // Spans -15 to +15 dB with unity in the middle: x = 0.5 gives 0 dB, a factor of 1.
    return static_cast<float>(dbToGainDouble(30.0 * x - 15.0));
}
} // namespace

FxDelayEchoTape::FxDelayEchoTape() : ThreeHeadEchoFrame(kDelayEchoTapeHeadSlopeMs)
{
    work.growTo(kMaxChunkSamples);
    for (TapeEchoHead& head : heads)
        head.resize(kHeadLineSamples);
    bass.reserveBlock(kMaxChunkSamples);
    treble.reserveBlock(kMaxChunkSamples);
    start();
}

void FxDelayEchoTape::applyTimes()
{
    float samples[kHeads];
    headTimes(samples);
    for (int k = 0; k < kHeads; ++k)
        heads[k].setTarget(samples[k]);
}

void FxDelayEchoTape::applyParameter(int index, float x)
{
    switch (index)
    {
    case InputLevel: inputGain = delayEchoTapeLevelGain(x); break;
    case Balance:
        // One side stays at full while the other fades linearly: x = 0.25 gives left 1 and right
        // 0.5, x = 0.75 the reverse. Only the echoes are scaled by these factors.
        leftFactor = x <= 0.5f ? 1.0f : 2.0f * (1.0f - x);
        rightFactor = x <= 0.5f ? 2.0f * x : 1.0f;
        break;
    case WowAndFlutter:
    {
        // In samples of 44100 Hz at every rate, as the machine has always wobbled.
        const double low = (0.0002 * x + 0.0001) * 44100.0;
        // At x = 0.5 the range is 8.82 to 22.05 samples, at x = 1 it is 13.23 to 30.87.
        const double high = (0.0004 * x + 0.0003) * 44100.0;
        wow = DelayJitter{static_cast<float>(low), static_cast<float>(high)};
        break;
    }
    case HeadMode: mode = threehead::modeOf(x); break;
    case Bass: bass.setLS(24.0f * x - 12.0f, 125.0f, 4.0f); break;
    case Treble: treble.setHS(24.0f * x - 12.0f, 3500.0f, 4.0f); break;
    case OutputLevel: outputGain = delayEchoTapeLevelGain(x); break;
    case Sync:
    case Time: applyTimes(); break;
    case Feedback:
        for (TapeEchoHead& head : heads)
            head.feedback = x;
        break;
    case EchoLevel: echoLevel = x; break;
    default: break;
    }
}

void FxDelayEchoTape::prepareForRate()
{
    reset();
    inputHighPass.setHPF(20.0f);
    preamp.prepareBlocker();
    meter.setRate(LibCommon::sampleRate);
}

void FxDelayEchoTape::reset()
{
    for (TapeEchoHead& head : heads)
        head.restart();
    clearBrokenStates(inputHighPass, preamp, bass, treble);
    meter.clearBrokenStates();
}

void FxDelayEchoTape::onBpmChanged()
{
    applyTimes();
}

void FxDelayEchoTape::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int used) {
        const float j = wow.draw(); // one wobble per host block, for the whole tape
        for (TapeEchoHead& head : heads)
            head.setWow(j);
        const unsigned heard = threehead::headsOfMode(mode);
        forEachPairPiece(param.ppInputs, param.ppOutputs, used, param.iSamples, [&](float** in, float** out, int n) {
            float* w = work.data;
            for (int i = 0; i < n; ++i)
            {
                // A stereo pair is averaged, so equal channels enter at the level a mono input
                // would have.
                w[i] = used == 2 ? (in[0][i] * inputGain + in[1][i] * inputGain) * 0.5f : in[0][i] * inputGain;
                meter.add(std::fabs(w[i]));
            }
            inputHighPass.HPF_Process(w, w, n);
            preamp.processBlocked(w, w, n);
            for (int i = 0; i < n; ++i)
            {
                float sum = 0.0f;
                for (int k = 0; k < kHeads; ++k)
                {
                    // Heads that are not heard tick and feed back too, so their lines hold current
                    // echoes when the mode changes.
                    const float y = heads[k].tick(w[i]);
                    heads[k].feedBack(y); // no filter in the head
                    if (heard & (1u << k))
                        sum += y;
                }
                w[i] = sum * echoLevel;
            }
            bass.vDSP_process(w, w, n);
            treble.vDSP_process(w, w, n);
            for (int i = 0; i < n; ++i)
            {
                // The output gain covers dry and echo alike. A mono block takes the left factor,
                // so its echo fades as the balance passes 0.5.
                out[0][i] = (leftFactor * w[i] + in[0][i]) * outputGain;
                if (used == 2)
                    out[1][i] = (rightFactor * w[i] + in[1][i]) * outputGain;
            }
        });
    });
}
