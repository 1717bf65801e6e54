#pragma once

#include "Core/Glide.h"
#include "Filters/FiltBiquad.h"

// The output step the modulation pedal's modules share: mix and level each
// glide 1 % of the way to their targets per sample, before use, and the dry
// share comes from the unprocessed input.
struct SmoothedMixLevel
{
    float mix = 0.0f;
    float smoothedMix = 0.0f;
    float level = 0.0f;
    float smoothedLevel = 0.0f;

    void step()
    {
        smoothedMix = gliderule::InFloat::next(smoothedMix, mix, 0.01f);
        smoothedLevel = gliderule::InFloat::next(smoothedLevel, level, 0.01f);
    }
    float blend(float wet, float dry, float wetScale = 1.0f) const
    {
        return (smoothedMix * wetScale * wet + (1.0f - smoothedMix) * dry) * smoothedLevel;
    }
    // One channel, one step per sample.
    void writeMono(const float* wet, const float* dry, float* out, int n, float wetScale = 1.0f)
    {
        for (int j = 0; j < n; ++j)
        {
            step();
            out[j] = blend(wet[j], dry[j], wetScale);
        }
    }
    // Two channels, one step per sample for both.
    void writeStereo(const float* const wet[2], const float* const dry[2], float* const out[2], int n,
                     float wetScale = 1.0f)
    {
        for (int j = 0; j < n; ++j)
        {
            step();
            const float left = blend(wet[0][j], dry[0][j], wetScale);
            const float right = blend(wet[1][j], dry[1][j], wetScale);
            out[0][j] = left;
            out[1][j] = right;
        }
    }
};

// The tone knob of the modulation pedal: a tilt of +-8 dB around 750 Hz
// (low shelf then high shelf), flat at the centre.
struct TiltTone
{
    FiltBiquad lowShelf;
    FiltBiquad highShelf;

    void design(float x);
    void reserveBlock(int n)
    {
        lowShelf.reserveBlock(n);
        highShelf.reserveBlock(n);
    }
    // In place.
    void run(float* wet, int n)
    {
        lowShelf.vDSP_process(wet, wet, n);
        highShelf.vDSP_process(wet, wet, n);
    }
    void clearBrokenStates();
};
