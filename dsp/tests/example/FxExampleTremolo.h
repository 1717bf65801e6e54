#pragma once

#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Filters/SectionChain.h"
#include "Modulation/LFO.h"

// The worked example of docs/ADDING-AN-EFFECT.md, which shows this file and
// its source as they are: a tremolo with a tone control. Registered only in
// the tests (TestOnlyEffects.h), where the robustness harness and the
// golden-output test run it as they run every registered effect.
class FxExampleTremolo : public FxBase
{
public:
    enum Parameter
    {
        Rate,
        Depth,
        Tone,
        Wave,
        Count
    };
    FxExampleTremolo();
    void reset() override;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    LFO sweep;
    float sweepValues[kMaxChunkSamples] = {};
    float depth = 0.0f, depthTarget = 0.0f; // depth glides: a knob turn never clicks
    SectionChain sections;
};
