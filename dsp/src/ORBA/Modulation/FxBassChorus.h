#pragma once

#include "Common/Modulation/SweepCounter.h"
#include "Core/BlockChunk.h"
#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Modulation/ChorusVoiceLine.h"

// Bass chorus: four voices at 3, 5, 10 and 30 ms, swung in pairs by one
// cosine, read from a high-passed copy of the input so the low end stays dry,
// and added to the dry signal at unity, scaled by two level knobs.
class FxBassChorus : public FxBase
{
public:
    enum Parameter
    {
        Level,
        LevelTrim,
        LowFilter,
        Rate,
        Depth,
        Count
    };

    FxBassChorus();
    // Silence in the line; the sweep and the glides carry on.
    void reset() override;

    float rateHz() const { return rate; }
    float depthSamples() const { return depth; }
    float baseDelay(int voice) const { return base[voice]; }

    static constexpr int kVoices = 4;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    ChorusVoiceLine line;
    SweepCounter sweep;
    FiltBiquad lowFilter;
    float base[kVoices] = {};
    float rate = 0.0f;
    float rateNow = 0.08f;
    float depth = 0.0f;
    float depthNow = 0.0f;
    float level[2] = {};
    float levelNow[2] = {};
    float filtered[kMaxChunkSamples] = {};
    float voices[kMaxChunkSamples] = {};
};
