#pragma once

#include "Core/AutoBuffer.h"
#include "Delay/DelayLine.h"
#include "Filters/FiltBiquad.h"
#include "Modulation/LFO.h"
#include "Oversampling/Resample.h"

// The bucket-brigade delay of the third-generation choruses: the input is
// band-limited, converted down to 11025 Hz, delayed in a 512-sample line
// whose delay an LFO sweeps around 20 ms, converted back and band-limited
// again. The sweep may be bent on its way to the delay (see Warp).
class BucketBrigadeStage
{
public:
    enum class Warp
    {
        None,
        // 2 (1.02^((v + 1) / 2) - 1) / 0.02 - 1: a slight exponential bend.
        Slight,
        // 2 (2^((v + 1) / 2) - 1) - 1: a strong one.
        Base2,
    };

    static constexpr float kInternalRate = 11025.0f;
    static constexpr int kLineLength = 512;

    BucketBrigadeStage();

    // Filters designed for LibCommon::sampleRate; the line cleared and its
    // sweep restarted (it fades in again); room made for a block of
    // kMaxChunkSamples, so that such blocks allocate nothing.
    void prepareForRate();
    // Clears the line only.
    void resetLine();
    // The filters and line, only where a non-finite sample broke them.
    void clearBrokenStates();

    // Swing target in seconds either side of the 20 ms centre.
    void setSwing(float seconds) { swingTarget = seconds; }
    void setWarp(Warp w) { warp = w; }
    LFO& sweep() { return lfo; }
    const LFO& sweep() const { return lfo; }

    // n samples of dry signal into n samples of wet signal; in and out may
    // be the same buffer.
    void process(const float* in, float* out, int n);

    // Line samples a host block of n samples runs on (at least 1).
    static int lineSamplesFor(int n);
    // A sweep value -1..+1 bent by `w`; the ends stay where they are.
    static float warped(Warp w, float v);
    int lastLineSamples() const { return lastT; }
    float swingNow() const { return swing; }
    float swingGoal() const { return swingTarget; }
    float centreDelay() const { return centre; }

private:
    struct ToneFilters
    {
        FiltBiquad lowPass, highPass, peak;
        void design();
        void process(float* x, int n);
        void reset();
        bool stateIsFinite() const;
    };

    void runLine(const float* in, float* out, int t);
    void reserve(int n);

    ToneFilters inputFilters;
    ToneFilters outputFilters;
    Resample down;
    Resample up;
    LFO lfo;
    RingDelayLine line = RingDelayLine::ofLength(kLineLength);
    float centre = 0.02f * kInternalRate;
    float swingTarget = 0.0f;
    float swing = 0.0f;
    Warp warp = Warp::None;
    int lastT = 0;
    AutoBuffer filtered;
    AutoBuffer lowRate;
    AutoBuffer lineOut;
    AutoBuffer sweepValues;
};
