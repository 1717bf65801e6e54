#pragma once

#include "Core/Glide.h"
#include "Filters/FiltOnePole.h"
#include "Core/Glide.h"
#include "Common/Modulation/SweptDelay.h"

// The two channels of the flangers that serve a stereo pair: a one-second
// line each, swept by a cosine around a centre, with the line's last output
// fed back and a glided share of it mixed with the dry signal. Channel 0
// glides the rate, the mix and the swing per sample; channel 1 then runs
// with the values channel 0 left at the end of the block.
class SweptFlangerPair
{
public:
    struct Settings
    {
        float centre = 0.0f; // samples
        float feedback = 0.0f;
        // Feedback that can reach 1 passes the loop's soft bound and a DC
        // blocker: at a loop gain of 1 the loop would hold, for good, what
        // a note's start and end leave below the guitar's range.
        bool boundedLoop = false;
        // Channel 1's swing against channel 0's: +1 in phase, -1 opposed.
        float secondSwingSign = 1.0f;
        // The wet part subtracted from the dry signal instead of added.
        bool subtract = false;
    };

    SweptFlangerPair();

    void process(float* const* in, float* const* out, int n, bool stereo, const Settings& s);
    // Silence in both lines; a last output broken by a non-finite sample goes back to 0.
    void reset();
    // The loop blockers for the running rate.
    void prepareForRate();

    static constexpr float kLoopBlockerHz = 5.0f;

    Glide rate;
    Glide mix;
    SnappingGlide swing;

    static constexpr int kLineSamples = 44100;

private:
    float runOne(int channel, float x, float hz, float mixNow, float swingNow, const Settings& s);

    SweptDelay lines[2] = {SweptDelay{kLineSamples}, SweptDelay{kLineSamples}};
    float lastWet[2] = {0.0f, 0.0f};
    FiltOnePole loopBlockers[2];
};
