#pragma once

#include "Amp/ampAcoustic/AcousticBodies.h"
#include "Amp/ampAcoustic/AcousticFrame.h"
#include "Core/Glide.h"
#include "Filters/FiltBiquad.h"

// The body simulators: the dry signal mixed with the body response by the
// "Body" knob, then the top band, three fixed filters, the mid and string
// bands and the output level. A model names its response set and how it
// plays it: a wet gain with an output gain of 2, or (the gliding form) a
// type gain on the whole mix with body mix and level gliding per sample.
class AcousticBodySimFrame : public AcousticFrame
{
public:
    enum Parameter
    {
        Body,
        Mid,
        Top,
        Presence,
        StringEnhance,
        GuitarType,
        Count
    };
    enum class Playing
    {
        WetGain,
        GlidingTypeGain,
    };

    void reset() override;

    // Views for tests.
    int bodyType() const { return typeCode; }
    float typeGain() const { return gain; }
    const FiltBiquad& band(Parameter p) const { return p == Mid ? mid : p == Top ? top : strings; }
    const FiltBiquad& fixedFilter(int i) const { return fixed[i]; }
    float glidingBody() const { return bodyMix.value(); }
    float glidingLevel() const { return level.value(); }

protected:
    // The model's constructor ends with start().
    AcousticBodySimFrame(const acousticbody::BodySet& set, Playing playing);

    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    void mixWithGain(const float* in, float* out, int n);
    void mixGliding(const float* in, float* out, int n);

    const acousticbody::BodySet& set;
    const Playing playing;
    int typeCode = 0;
    float gain = 1.0f;    // wet gain or type gain, by `playing`
    Glide bodyMix, level; // the knobs' targets; they glide only in the gliding form
    FiltBiquad top, mid, strings;
    FiltBiquad fixed[3]; // the 10.5 kHz peak, the 135 Hz and 350 Hz shelves
};
