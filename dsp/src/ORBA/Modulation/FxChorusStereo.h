#pragma once

#include "Common/Modulation/SweepCounter.h"
#include "Common/PairChunkFrame.h"
#include "Core/BlockChunk.h"
#include "Filters/FiltBiquad.h"
#include "ORBA/Modulation/ChorusVoiceLine.h"

// Stereo chorus: a two-voice line per channel (the right one sweeping at a
// tenth of the left rate), a treble shelf and a bass peak on each chorus
// signal, a mid/side width matrix and a fixed half-and-half mix. A
// one-channel block runs the left line only.
class FxChorusStereo : public PairChunkFrame
{
public:
    enum Parameter
    {
        Treble,
        Bass,
        Depth,
        Width,
        Rate,
        Count
    };

    FxChorusStereo();
    // Silence in both lines; sweeps, glides and filters carry on.
    void reset() override;

    float leftRateHz() const { return left.rate; }
    float rightRateHz() const { return right.rate; }

    static constexpr float kMid = 0.57543993f;  // -4.8 dB
    static constexpr float kSide = 1.7378008f;  // +4.8 dB
    static constexpr float kWetShare = 0.5f;

protected:
    void processPiece(float* const* in, float* const* out, int n, bool stereo) override;
    void prepareForRate() override;
    void applyParameter(int index, float x) override;

private:
    struct Line
    {
        ChorusVoiceLine delay;
        SweepCounter sweep;
        FiltBiquad treble, bass;
        float base[2] = {};
        float rate = 0.0f;
        float rateNow = 0.08f;
        float depthNow = 0.0f;
        float chorus[kMaxChunkSamples] = {};

        void run(const float* in, int n, float depth);
        float filtered(int i) { return bass.tick(treble.tick(chorus[i])); }
    };


    Line left, right;
    float depth = 0.0f;
    float widthA = 0.0f;
    float widthB = 0.0f;
};
