#pragma once

#include "Common/VoiceChain.h"
#include "Core/AutoBuffer.h"
#include "ORBA/Delay/NineSecondDelayFrame.h"

// The Memory Man analog delay: one line whose read is swept by a cosine
// (chorus-like repeats), with rate and depth knobs, the standard echo voicing
// and the untouched dry signal. A tempo change clears the line and jumps.
class fxDelayMemoryMan : public NineSecondDelayFrame
{
public:
    enum Parameter
    {
        EchoLevel,
        InputLevel,
        Feedback,
        ModulationRate,
        ModulationDepth,
        Time,
        Sync, // above 0.5: milliseconds, else note values ("ON")
        Count
    };

    fxDelayMemoryMan();

    // Views for tests.
    float rateHz() const { return rate; }
    float depthSamples() const { return depth; }
    float inputGainValue() const { return inputGain; }
    float feedbackGain() const { return feedback; }
    float echoGain() const { return level; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    void prepareMember() override;
    void clearBrokenStates() override;

private:
    float inputGain = 1.0f;
    float rate = 0.0f;
    float depth = 0.0f;
    float smoothedRate = 0.0f;
    float smoothedDepth = 0.0f;
    int sweepSample = 0;
    VoiceChain voice;
    AutoBuffer echoes;
};
