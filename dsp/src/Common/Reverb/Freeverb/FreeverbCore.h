#pragma once

#include "Common/Reverb/Freeverb/FreeverbSections.h"
#include "Common/Reverb/Freeverb/FreeverbTuning.h"
#include "Core/FxCommon.h"

// The frame of the comb and all-pass reverberators: the controls and their
// mapping onto the sections, the sections of both sides, the assignment of
// the tuned lengths, and the per-sample path. A variant owns the delay memory
// (one line per tuning row, at a capacity of its choosing) and its block path.
class FreeverbCore : public FxCommon
{
public:
    static constexpr float kInputGain = 0.015f;
    static constexpr float kWetScale = 3.0f;
    static constexpr float kDryScale = 2.0f;
    static constexpr float kRoomScale = 0.28f;
    static constexpr float kRoomOffset = 0.7f;

    // No parameters of its own: the owner drives it through the setters.
    int getNumParameters() override { return 0; }

    void setroomsize(float x);
    float getroomsize() const { return (roomsize - kRoomOffset) / kRoomScale; }
    // The damping coefficient of the combs' low-pass, as given.
    void setdamp(float x);
    float getdamp() const { return damp; }
    void setwet(float x);
    float getwet() const { return wet / kWetScale; }
    // Stored only: the owners mix their own dry signal.
    void setdry(float x) { dry = kDryScale * x; }
    float getdry() const { return dry * 0.5f; }
    void setwidth(float x);
    float getwidth() const { return width; }
    // Frozen at 0.5 and above: the combs hold their contents and take no input.
    void setmode(float x);
    float getmode() const { return mode >= 0.5f ? 1.0f : 0.0f; }
    // With exchange on, the left sections take the right tunings (and lines) and the other way about.
    void setExchangeFiltCoef(bool on);
    // Zeroes the lines of every running section; filter states and indices stay.
    virtual void resetLines();

    // The per-sample path: channel 0 through the left side into out[0].
    void process(float** in, float** out, int n) override;
    using FxCommon::process;

    // What the combs and the output actually get.
    float inputGain() const { return gain; }
    float combFeedback() const { return combFeedbackValue; }
    float combDamping() const { return combDampValue; }
    float wetGain() const { return wet1; }
    int sampleRateInUse() const { return rate; }
    bool exchanged() const { return exchange; }

    const comb& combAt(freeverb::Side side, int k) const { return combs[sideIndex(side)][k]; }
    const allpass& allpassAt(freeverb::Side side, int k) const { return allpasses[sideIndex(side)][k]; }
    // Zeroes every line and comb filter state of both sides.
    void reset() override;
    // True while every line and filter state holds finite samples.
    bool isFinite() const;

protected:
    FreeverbCore();

    // The line of one tuning row and its capacity in samples.
    struct Line
    {
        float* memory = nullptr;
        int capacity = 0;
    };
    virtual Line combLine(freeverb::Side side, int k) = 0;
    virtual Line allpassLine(freeverb::Side side, int k) = 0;
    // Whether the right combs follow the controls (the recompute).
    virtual bool rightSideRuns() const { return true; }

    // Stores the rate, gives every section its line and length for it, then empties the lines.
    void assignLengths(int sampleRate);
    void recompute();
    void applyCombSettings(freeverb::Side side);
    void resetSideLines(freeverb::Side side);
    void resetSide(freeverb::Side side);
    // One sample through one side's combs (summed) and all-passes, flushing denormals.
    float tickSide(freeverb::Side side, float x);
    void restoreDefaults();

    static int sideIndex(freeverb::Side side) { return side == freeverb::Side::Left ? 0 : 1; }

    comb combs[2][freeverb::kCombsPerSide];
    allpass allpasses[2][freeverb::kAllpassesPerSide];

private:
    float gain = kInputGain;
    float roomsize = 0.0f;
    float combFeedbackValue = 0.0f;
    float damp = 0.0f;
    float combDampValue = 0.0f;
    float wet = 0.0f;
    float wet1 = 0.0f;
    float dry = 0.0f;
    float width = 0.0f;
    float mode = 0.0f;
    bool exchange = false;
    int rate = 44100;
};
