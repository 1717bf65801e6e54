/*
 * Feeds the input plus the previous echo through two filters into a gliding delay line, then adds
 * the voiced echoes to the dry signal. The time knob, the free-time switch and the tempo all meet
 * in applyTime, which sets the line's target. The last echo is kept outside the line and carries
 * the feedback from block to block.
 */
#include "ORBA2/Delay/FxDelayDM3Orba2.h"

#include "Core/ClearStates.h"
#include "Core/LibCommon.h"
#include "ORBA2/Delay/EchoLineLength.h"
#include "Tables/Taper.h"

#include <cmath>

namespace
{
constexpr ParameterRow kDelayDM3Orba2Knobs[FxDelayDM3Orba2::Count] = {
    {nullptr, 0.75f, law::custom()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.6f, law::tenths()},
    {nullptr, 0.0f, law::onOff(L"ON", L"OFF")},
};

// Level and feedback come before the time, which the free-time switch applies again.
constexpr int kDelayDM3Orba2Order[FxDelayDM3Orba2::Count] = {1, 2, 0, 3};

// A time constant of 20000 samples; the step in double, as the pedal has always glided.
constexpr GlidingDelayLine::Glide kDelayDM3Orba2Glide{0.00005, 0.00001f, true};
} // namespace

FxDelayDM3Orba2::FxDelayDM3Orba2() : FxBase(kDelayDM3Orba2Knobs, Count), line(kDelayDM3Orba2Glide)
{
    line.prepare(kEchoLineSamples);
    line.setLargestJitter(jitterRange.high);
    wet.growTo(kMaxChunkSamples);
    valueTextFollowsRows = true;
    setApplicationOrder(kDelayDM3Orba2Order);
    start();
}

void FxDelayDM3Orba2::applyTime()
{
    line.setTarget(timeKnob.targetSamples(freeTime(), value(Time), bpm()));
}

void FxDelayDM3Orba2::applyParameter(int index, float x)
{
    switch (index)
    {
    case Time:
    case FreeTime: applyTime(); break;
    case EchoLevel: level = audioTaper(x); break;
    // At most 0.85, so the repeats die away; the default 0.6 gives 0.51.
    case Feedback: feedback = x * 0.85f; break;
    default: break;
    }
}

std::wstring FxDelayDM3Orba2::customText(int, float x)
{
    return timeKnob.text(freeTime(), x);
}

IFxCommon::TypeAndValueList FxDelayDM3Orba2::getParameterTypeAndValueList(int index)
{
    return {index == FreeTime ? 1 : 0, {0.0f, 1.0f}};
}

void FxDelayDM3Orba2::prepareForRate()
{
    line.prepare(echoLineSamplesFor(LibCommon::sampleRate, line.length()));
    line.reset();
    loopHighPass.setHPF(150.0f);
    loopLowPass.setLP(0.0f, 1400.0f, 0.8f);
    voice.designDm3();
}

void FxDelayDM3Orba2::reset()
{
    line.reset();
    // last re-enters the loop with the next sample, so a non-finite value would keep circulating.
    if (!std::isfinite(last))
        last = 0.0f;
    clearBrokenStates(loopHighPass, loopLowPass);
    voice.reset(); // the echoes it shaped are gone with the line
}

void FxDelayDM3Orba2::onBpmChanged()
{
    // The order counts: the target must be new before the jump, and without the jump the delay
    // would glide slowly to the new tempo.
    line.reset();
    applyTime();
    line.jumpToTarget();
}

void FxDelayDM3Orba2::process(float** inputs, float** outputs, int samples)
{
    line.setJitter(jitterRange.draw());
    FxBase::process(inputs, outputs, samples);
}

void FxDelayDM3Orba2::processChannel(float* in, float* out, int n)
{
    // Sized once in the constructor, so n must not exceed kMaxChunkSamples.
    float* echoes = wet.data;
    for (int i = 0; i < n; ++i)
    {
        float s = in[i] + feedback * last;
        // Filtering comes before the line, so the first echo is filtered once, the second twice.
        s = loopLowPass.tick(s);
        loopHighPass.HPF_Process(&s, &s, 1);
        last = line.tick(s);
        // The level scales only what is heard; last stays unscaled, so the level doesn't change
        // the decay.
        echoes[i] = last * level;
    }
    // Runs outside the loop, so the voicing doesn't build up over the repeats.
    voice.process(echoes, n);
    for (int i = 0; i < n; ++i)
        out[i] = in[i] + echoes[i];
}
