/*
 * Plays a short pulse into a feedback delay line and filters the echoes into a bright and a dull
 * copy. strike() only stores the settings and rewinds the pulse; the sound is made by the
 * process() calls that follow.
 */
#include "ORBA2/Reverb/SpringReverb/SpringClick.h"

#include "Core/ClearStates.h"

namespace
{
constexpr float kPulse[SpringClick::kPulseLength] = {0.2f, 0.8f, 1.6f, 0.8f, 0.2f, -0.2f, -0.6f, -0.2f};
}

SpringClick::SpringClick()
{
    brightLowPass.reserveBlock(kMaxBlock);
    dullLowPass.reserveBlock(kMaxBlock);
}

void SpringClick::prepare(float rateRatio)
{
    brightLowPass.setLP(0.0f, 7000.0f * rateRatio, 0.7f);
    dullLowPass.setLP(0.0f, 250.0f * rateRatio, 0.7f);
    line.rewind();
    lastOutput = 0.0f;
}

void SpringClick::strike(int delaySamples, float feedbackGain, float amplitude)
{
    // Held to 1 to 4409, so the read stays inside the 4410-sample line.
    echoDelay = delaySamples < 1 ? 1 : (delaySamples < kLineLength ? delaySamples : kLineLength - 1);
    feedbackValue = feedbackGain;
    amplitudeValue = amplitude;
    // Echoes of an earlier knock stay in the line and go on under the new delay and feedback.
    pulsePosition = 0;
}

void SpringClick::process(float* bright, float* dull, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float excitation = pulsePosition < kPulseLength ? amplitudeValue * kPulse[pulsePosition++] : 0.0f;
        line.write(feedbackValue * lastOutput + excitation);
        lastOutput = line.sampleBehind(echoDelay);
        bright[i] = dull[i] = lastOutput;
    }
    brightLowPass.vDSP_process(bright, bright, n);
    dullLowPass.vDSP_process(dull, dull, n);
}

bool SpringClick::stateIsFinite() const
{
    // A finite number times 0 is 0, while infinity or NaN gives NaN, so one broken sample makes
    // the sum fail the test.
    float sum = lastOutput * 0.0f;
    for (int k = 0; k < kLineLength; ++k)
        sum += line.data()[k] * 0.0f;
    return sum == 0.0f && brightLowPass.stateIsFinite() && dullLowPass.stateIsFinite();
}

void SpringClick::reset()
{
    line.reset();
    lastOutput = 0.0f;
    clearStates(brightLowPass, dullLowPass);
}
