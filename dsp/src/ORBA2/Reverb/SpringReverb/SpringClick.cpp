#include "ORBA2/Reverb/SpringReverb/SpringClick.h"

#include "Core/ClearStates.h"

#include <cstring>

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
    writePosition = 0;
    lastOutput = 0.0f;
}

void SpringClick::strike(int delaySamples, float feedbackGain, float amplitude)
{
    echoDelay = delaySamples < 1 ? 1 : (delaySamples < kLineLength ? delaySamples : kLineLength - 1);
    feedbackValue = feedbackGain;
    amplitudeValue = amplitude;
    pulsePosition = 0;
}

void SpringClick::process(float* bright, float* dull, int n)
{
    for (int i = 0; i < n; ++i)
    {
        const float excitation = pulsePosition < kPulseLength ? amplitudeValue * kPulse[pulsePosition++] : 0.0f;
        line[writePosition] = feedbackValue * lastOutput + excitation;
        if (++writePosition == kLineLength)
            writePosition = 0;
        int r = writePosition - echoDelay;
        if (r < 0)
            r += kLineLength;
        lastOutput = line[r];
        bright[i] = dull[i] = lastOutput;
    }
    brightLowPass.vDSP_process(bright, bright, n);
    dullLowPass.vDSP_process(dull, dull, n);
}

bool SpringClick::stateIsFinite() const
{
    float sum = lastOutput * 0.0f;
    for (float s : line)
        sum += s * 0.0f;
    return sum == 0.0f && brightLowPass.stateIsFinite() && dullLowPass.stateIsFinite();
}

void SpringClick::reset()
{
    std::memset(line, 0, sizeof(line));
    lastOutput = 0.0f;
    clearStates(brightLowPass, dullLowPass);
}
