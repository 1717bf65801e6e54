#pragma once

#include "Core/FxBase.h"
#include "Core/Glide.h"
#include "Core/Glide.h"
#include "Common/Modulation/SweptDelay.h"

// Flanger modelled on a classic pedal: a cosine sweep around a glided base
// delay of 4.1 .. 8.1 ms, feedback up to 0.9 and a fixed wet share of 0.6
// added to the dry signal, on a one-second line per channel.
class fxEVH117Flanger : public FxBase
{
public:
    enum Parameter
    {
        Delay,
        Depth,
        Rate,
        Feedback,
        Count
    };

    fxEVH117Flanger();
    void reset() override;

    float centreNow() const { return centreGlide.value(); }
    float centreTarget() const { return centreGlide.targetValue(); }
    float swingNow() const { return depthGlide.value(); }
    float wetShareNow() const { return wetGlide.value(); }

    static constexpr float kWetShare = 0.6f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;
    void processChannel(float* in, float* out, int n) override;

private:
    static constexpr int kLineSamples = 44100;

    SweptDelay line{kLineSamples};
    Glide rateGlide;
    Glide wetGlide;
    SnappingGlide depthGlide;
    SnappingGlide centreGlide;
    float feedback = 0.0f;
    float lastWet = 0.0f;
};
