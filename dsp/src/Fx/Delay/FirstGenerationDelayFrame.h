#pragma once

#include "Delay/DelayLine.h"
#include "Common/ReverseReadout.h"
#include "Common/VoiceChain.h"
#include "Core/FxBase.h"
#include "Tempo/DelayBPM.h"

// The frame of the seven first-generation delays: one fixed line of 265041
// samples at every rate, feedback, a delay that glides towards its goal and
// snaps to the target, a free or tempo-synced time, and the echoes added to
// the dry signal. A member gives its table row (below) and the steps that
// differ: the free time, the work once per host block (the sweep) and the
// filters over the output after the samples (between the voice chain and
// the dry sum).
class FirstGenerationDelayFrame : public FxBase
{
public:
    enum class Read
    {
        Interpolated, // d behind the advanced write index, linear
        Truncated,    // int(newest - d), no interpolation
        Heads,        // three heads at h, 2h and 3h, h = int(d / 3)
        Backward,     // the reverse read-out
    };
    enum class SyncRule
    {
        HighOn, // the time follows the tempo at 0.5 and above
        LowOn,  // ... at 0.5 and below
    };
    // What sets a member apart in the per-sample skeleton.
    struct Row
    {
        double glide; // share of the distance to the goal per sample
        float snap;   // d jumps to the target when closer than this
        Read read;
        bool echoesOnly; // the loop writes level x echo, else dry + level x echo
        bool dryAfter;   // after the filters the whole input is added again
        SyncRule sync;
        float shownDivisor; // the time text shows target / this (the head spacing of three heads)
        float jitterLow;    // the goal wanders this far above the target (samples, 0 0: none)
        float jitterHigh;
        bool voiced; // the voice chain runs over the output
    };

    static constexpr int kLineLength = 265041;

    // Marks a new host block, then runs it in pieces.
    void process(float** inputs, float** outputs, int samples) override;
    using FxBase::process;
    // Silences the line; positions, glides and finite filter states stay.
    void reset() override;
    void onBpmChanged() override;

    // Views for tests.
    float targetDelay() const { return target; }
    float currentDelay() const { return delay; }
    int lineLength() const { return line.length(); }

    // The "audio" knob curve, in single precision from the lowest power up.
    static float audioTaper(float x);

protected:
    FirstGenerationDelayFrame(const ParameterRow* table, int count, const Row& row, int timeIndex, int syncIndex);

    // Free time of knob x in samples.
    virtual float freeDelay(float x) const = 0;
    // Note value of knob x in samples.
    virtual float noteDelay(float x);
    // Once per host block, before its first sample (after the jitter is drawn).
    virtual void startBlock() {}
    // The member's filters over a piece's output.
    virtual void filterOutput(float*, int) {}
    // Rate-dependent designs of the member (the line has been zeroed).
    virtual void prepareMember() {}
    // Recursive states of the member a non-finite sample broke.
    virtual void clearBrokenStates() {}

    void prepareForRate() final;
    void processChannel(float* in, float* out, int samples) final;
    std::wstring customText(int index, float value) override;

    void applyTime();
    // Stores the switch and re-applies the time.
    void applySync(float x);
    bool synced() const;

    PedalDelayLine line;
    DelayBPM notes;
    ReverseReadout backward;
    VoiceChain voicing;
    float delay = 0.0f;
    float target = 0.0f;
    float jitter = 0.0f;
    float last = 0.0f;
    float level = 0.0f;
    float feedback = 0.0f;
    float syncSwitch = 0.0f;
    int headMode = 3;
    // Jitter and voice chain run while this is on (a member's analog switch).
    bool analogOn = true;

private:
    float readLine();
    void finishPiece(const float* in, float* out, int n);

    const Row& voice;
    int timeIndex;
    // Kept for the variants' rows; the sync switch arrives through applySync.
    [[maybe_unused]] int syncIndex;
    bool blockStarts = true;
};
