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
//
// While the model plays, the body mix (in both forms), the type's gain and
// the top band's gain glide to a moved knob and a new guitar type's body
// cross-fades (see
// AcousticFrame): the 30 dB peak at 10.5 kHz after the mix would turn any
// step into a click many times full scale.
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
    // Not the guitar type: it loads another body response.
    bool isLightParameter(int index) override { return index != GuitarType && FxBase::isLightParameter(index); }

    // Views for tests.
    int bodyType() const { return typeCode; }
    float typeGain() const { return gain.targetValue(); }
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
    // The top band, fixed filters and mid and string bands; while the top
    // band glides, in short pieces with its design stepped between them.
    void runFilters(float* io, int n);

    const acousticbody::BodySet& set;
    const Playing playing;
    int typeCode = 0;
    Glide gain;           // wet gain or type gain, by `playing` (the body plays at it)
    Glide bodyMix, level; // the knobs' targets; the level glides only in the gliding form
    Glide topDb;
    FiltBiquad top, mid, strings;
    FiltBiquad fixed[3]; // the 10.5 kHz peak, the 135 Hz and 350 Hz shelves
};
