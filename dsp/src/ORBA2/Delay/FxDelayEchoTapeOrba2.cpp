/*
 * Turns the input, averaged to mono, into up to three tape echoes and adds them to the dry signal.
 * Gain knobs only set goals, which process() approaches sample by sample; time knobs set line
 * targets, towards which the heads glide. Each piece passes through work in a fixed order: input
 * gain, high pass, preamp, heads, echo level, tone. Balance, dry signal and master come last, on
 * the way out.
 */
#include "ORBA2/Delay/FxDelayEchoTapeOrba2.h"

#include "Common/ThreeHeadEcho.h"
#include "Core/ClearStates.h"
#include "Core/Decibels.h"
#include "Core/LibCommon.h"
#include "ORBA2/Delay/EchoLineLength.h"
#include "Tables/Taper.h"

#include <algorithm>
#include <cmath>

namespace
{
static_assert(FxDelayEchoTapeOrba2::Count == 14, "the three-head layout");

constexpr float kEchoScale = 1.4125376f; // +3 dB at full echo level
constexpr double kDelayEchoTapeOrba2GlideShare = 0.001; // gains: 1000 samples

// Free time of each head: (slope x + 69, 131 or 189) ms.
constexpr double kDelayEchoTapeOrba2HeadSlopeMs[FxDelayEchoTapeOrba2::kHeads] = {197.0, 375.0, 545.0};

// Worked out in double and rounded to float once. From 0 towards 1 the first step gives 0.001, and
// 1000 steps cover about 63 %.
float smoothed(float v, float goal)
{
    return static_cast<float>(v + (goal - v) * kDelayEchoTapeOrba2GlideShare);
}
} // namespace

FxDelayEchoTapeOrba2::FxDelayEchoTapeOrba2() : ThreeHeadEchoFrame(kDelayEchoTapeOrba2HeadSlopeMs)
{
    work.growTo(kMaxChunkSamples);
    for (TapeDelayLine& head : heads)
        head.line.prepare(kEchoLineSamples); // at every rate
    start();
    for (TapeDelayLine& head : heads)
        head.line.jumpToTarget();
}

unsigned FxDelayEchoTapeOrba2::headsOfMode(int m)
{
    return threehead::headsOfMode(m);
}

// Moves targets only: the heads glide there unless resetHeads() follows.
void FxDelayEchoTapeOrba2::applyTimes()
{
    float samples[kHeads];
    headTimes(samples);
    for (int k = 0; k < kHeads; ++k)
        heads[k].line.setTarget(samples[k]);
}

void FxDelayEchoTapeOrba2::applyParameter(int index, float x)
{
    switch (index)
    {
    // -30 dB at 0, -15 dB at 0.5, unity at 1.
    case InputDrive: inputGoal = static_cast<float>(dbToGainDouble(30.0 * x - 30.0)); break;
    // One side stays full while the other falls: 0.25 gives left 1 and right 0.5. Only the echo is
    // scaled, so the dry signal keeps its place.
    case Balance:
        leftGoal = x <= 0.5f ? 1.0f : 2.0f * (1.0f - x);
        rightGoal = x <= 0.5f ? 2.0f * x : 1.0f;
        break;
    // At 0 the wow range is 4.41 to 13.23 samples, at 1 it is 22.05 to 48.51. The taper reads 1 -
    // x, so more wear lowers the corner towards 1500 Hz.
    case TapeWear:
    {
        // The wow is in samples of 44100 Hz at every rate, as the machine has always worn.
        jitter = DelayJitter{(0.0004f * x + 0.0001f) * 44100.0f, (0.0008f * x + 0.0003f) * 44100.0f};
        const float corner = 13500.0f * audioTaper(1.0f - x) + 1500.0f;
        for (TapeDelayLine& head : heads)
        {
            head.line.setLargestJitter(jitter.high);
            head.path.setLowPass(corner);
        }
        break;
    }
    case HeadMode: mode = threehead::modeOf(x); break;
    case Bass: bass.setLS(24.0f * x - 12.0f, 125.0f, 4.0f); break;
    case Treble: treble.setHS(24.0f * x - 12.0f, 3500.0f, 4.0f); break;
    case MasterLevel: masterGoal = static_cast<float>(dbToGainDouble(30.0 * x - 15.0)); break;
    case TempoSync:
    case Time: applyTimes(); break;
    case Repeat:
        for (TapeDelayLine& head : heads)
            head.feedback = taperGain(5, x);
        break;
    case EchoLevel: echoGoal = kEchoScale * x; break;
    default: break;
    }
}

void FxDelayEchoTapeOrba2::resetHeads()
{
    for (TapeDelayLine& head : heads)
    {
        head.resetTape();
        head.line.jumpToTarget();
    }
}

// applyTimes() comes before reset(), which jumps to the targets; the other way round the heads
// would start at earlier delays and glide.
void FxDelayEchoTapeOrba2::prepareForRate()
{
    for (TapeDelayLine& head : heads)
        head.path.designTape(1500.0f, 199.98999f);
    applyTimes();
    reset();
    inputHighPass.setHPF(20.0f);
    meter.setRate(LibCommon::sampleRate);
}

void FxDelayEchoTapeOrba2::reset()
{
    resetHeads();
    for (TapeDelayLine& head : heads)
        head.clearBrokenStates();
    clearBrokenStates(inputHighPass, bass, treble);
    meter.clearBrokenStates();
}

// The same order as in prepareForRate(): new targets first, then the jump.
void FxDelayEchoTapeOrba2::onBpmChanged()
{
    applyTimes();
    resetHeads();
}

void FxDelayEchoTapeOrba2::process(const ProcessParam& param)
{
    processPairWithFade(param, [&](int used) {
        const float j = jitter.draw(); // one wander per host block, for the whole tape
        for (TapeDelayLine& head : heads)
            head.line.setJitter(j);
        const unsigned heard = threehead::headsOfMode(mode);
        forEachPairPiece(param.ppInputs, param.ppOutputs, used, param.iSamples, [&](float** in, float** out, int n) {
            float* echo = work.data;
            for (int i = 0; i < n; ++i)
            {
                inputGain = smoothed(inputGain, inputGoal);
                echo[i] = used == 2 ? (inputGain * in[0][i] + in[1][i] * inputGain) * 0.5f : inputGain * in[0][i];
            }
            inputHighPass.HPF_Process(echo, echo, n);
            preamp.process(echo, echo, n);
            for (int i = 0; i < n; ++i)
            {
                float sum = 0.0f;
                // Every head runs even when the selector mutes it, so a mode change brings in
                // echoes already on its tape. With heard = 5 (binary 101) the first and third
                // heads are summed.
                for (int k = 0; k < kHeads; ++k)
                {
                    heads[k].tick(echo[i]);
                    if (heard & (1u << k))
                        sum += heads[k].lastOutput();
                }
                echoLevel = smoothed(echoLevel, echoGoal);
                echo[i] = sum * echoLevel;
            }
            bass.process(echo, echo, n);
            treble.process(echo, echo, n);
            for (int i = 0; i < n; ++i)
            {
                // The right gain moves on even with one channel, so it is up to date when a second
                // one is used.
                leftGain = smoothed(leftGain, leftGoal);
                rightGain = smoothed(rightGain, rightGoal);
                master = smoothed(master, masterGoal);
                out[0][i] = (leftGain * echo[i] + in[0][i]) * master;
                float peak = std::fabs(out[0][i]);
                if (used == 2)
                {
                    out[1][i] = (rightGain * echo[i] + in[1][i]) * master;
                    peak = std::max(peak, std::fabs(out[1][i]));
                }
                meter.add(peak);
            }
        });
    });
}
