#pragma once

#include "Common/Modulation/SweepCounter.h"
#include "Common/PairChunkFrame.h"
#include "Core/BlockChunk.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Modulation/ChorusVoiceLine.h"
#include "Tempo/DelayBPM.h"

// Rack chorus: two chorus lines, one per input channel, each with its own
// sweep (four shapes, free or tempo-synced), depth, base delay, 1 to 4
// voices and a low-cut/high-cut pair on its chorus signal; then a mid/side
// width stage, a pan per line and a dry/wet mix. The link ties the rate,
// depth and sync of the two lines together, one way per change.
class FxStereoChorusRack : public PairChunkFrame
{
public:
    enum Parameter
    {
        LeftRate,
        LeftDepth,
        LeftWave,
        LeftVoices,
        LeftDelay,
        LeftLowCut,
        LeftHighCut,
        RightRate,
        RightDepth,
        RightWave,
        RightVoices,
        RightDelay,
        RightLowCut,
        RightHighCut,
        Width,
        Mix,
        LeftPan,
        RightPan,
        LeftSync,
        RightSync,
        Link,
        Count
    };
    enum Wave
    {
        Sin,
        Tri,
        SawUp,
        SawDown,
    };

    FxStereoChorusRack();
    void setParameter(int index, float value) override;
    std::wstring getParameterText(int index, float value) override;
    using FxBase::getParameterText;
    TypeAndValueList getParameterTypeAndValueList(int index) override;
    // A synced line follows the new tempo at once.
    void onBpmChanged() override;
    // Silence in both lines; sweeps, glides and filters carry on.
    void reset() override;

    // The sweep of one line, -1..+1, at position n of a sweep at hz.
    static float sweepValue(Wave wave, int n, float hz);

    float rateHz(int side) const { return lines[side].rate; }
    float depthSamples(int side) const { return lines[side].depth; }
    int voiceCount(int side) const { return lines[side].voices; }
    float voiceDelay(int side, int voice) const { return lines[side].base[voice]; }
    float sideGain() const { return side; }
    float midGain() const { return mid; }

    static constexpr int kMostVoices = kChorusVoices;

protected:
    void processPiece(float* const* in, float* const* out, int n, bool stereo) override;
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    std::wstring customText(int index, float x) override;

private:
    struct Line
    {
        ChorusVoiceLine delay;
        SweepCounter sweep;
        FiltBiquad lowCut, highCut;
        Wave wave = Sin;
        int voices = 1;
        float base[kMostVoices] = {};
        float rate = 0.0f;
        float rateNow = 0.08f;
        float depth = 0.0f;
        float depthNow = 0.0f;
        float chorus[kMaxChunkSamples] = {};

        void run(const float* in, int n);
        float filtered(int i) { return highCut.tick(lowCut.tick(chorus[i])); }
    };

    // A line knob's place among its side's seven: both sides list them alike.
    enum LineKnob
    {
        LineRate = LeftRate - LeftRate,
        LineDepth = LeftDepth - LeftRate,
        LineWave = LeftWave - LeftRate,
        LineVoices = LeftVoices - LeftRate,
        LineDelay = LeftDelay - LeftRate,
        LineLowCut = LeftLowCut - LeftRate,
        LineHighCut = LeftHighCut - LeftRate,
    };
    static_assert(RightDepth - RightRate == LineDepth && RightWave - RightRate == LineWave
                      && RightVoices - RightRate == LineVoices && RightDelay - RightRate == LineDelay
                      && RightLowCut - RightRate == LineLowCut && RightHighCut - RightRate == LineHighCut,
                  "the right side's knobs in the left side's order");

    // The line knob `index` belongs to (0 left, 1 right) and its place in the line's seven.
    static int sideOf(int index) { return index >= RightRate && index <= RightHighCut ? 1 : 0; }
    float rateOf(int lineSide, float x);
    bool synced(int lineSide) const;

    Line lines[2];
    DelayBPM notes;
    float side = 1.0f;
    float mid = 1.0f;
    float mix = 0.0f;
    float mixNow = 0.0f;
    float pan[2] = {0.0f, 1.0f};
    bool mirroring = false;
};
