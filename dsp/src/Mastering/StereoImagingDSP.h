#pragma once

#include "Filters/FiltBiquad.h"

// The stereo-field chain of the imager: lows below a corner summed to mono,
// mid/side gains (or a full mono fold) above it, then panning of each input
// channel, polarity and channel swap.
class StereoImagingDSP
{
public:
    // Stores the pair only when both lie in [-1, 1].
    void SetPan(float left, float right);
    // Ignored outside [0, 1].
    void SetStereoWidth(float w);
    void SetMonoFilterFreq(float hz);
    void SetMonoStereo(bool on) { mono = on; }
    void SetPhaseInversion(bool left, bool right)
    {
        invertLeft = left;
        invertRight = right;
    }
    void SetFlipChannel(bool on) { swap = on; }

    // in and out may be the same buffers, and both channels may be one buffer
    // (a mono block): the right output is then the one written.
    void Process(float* const* in, float* const* out, int n);
    void ClearBuf();

    float sideGain() const { return side; }
    float midGain() const { return mid; }
    float monoCorner() const { return corner; }

private:
    void pan(float& left, float& right) const;

    float leftPan = -1.0f;
    float rightPan = 1.0f;
    bool invertLeft = false;
    bool invertRight = false;
    bool swap = false;
    float side = 0.0f;
    bool mono = false;
    float mid = 1.0f;
    FiltBiquad lowLeft, lowRight;
    float corner = 0.0f;
};
