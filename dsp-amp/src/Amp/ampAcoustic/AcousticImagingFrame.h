#pragma once

#include "Amp/ampAcoustic/AcousticBodies.h"
#include "Amp/ampAcoustic/AcousticFrame.h"
#include "Core/Glide.h"
#include "Filters/FiltBiquad.h"

// The body-imaging models: the body response through three bands, mixed
// with the dry signal and set to the output level. A model names its
// response set, how it plays it (a wet gain, or a type gain with mix and
// level gliding per sample) and whether it has a seventh parameter that
// holds the body type (then setting index 1 also sets index 6).
class AcousticImagingFrame : public AcousticFrame
{
public:
    enum Parameter
    {
        Level,
        Type,
        Mix,
        Low,
        Middle,
        High,
        SeventhType, // only with the seventh parameter
    };
    enum class Playing
    {
        WetGain,
        GlidingTypeGain,
    };

    void setParameter(int index, float value) override;
    void reset() override;
    // Not the body type: it loads another body response.
    bool isLightParameter(int index) override
    {
        return index != Type && index != SeventhType && FxBase::isLightParameter(index);
    }

    // Views for tests.
    int bodyType() const { return typeCode; }
    float typeGain() const { return gain; }
    const FiltBiquad& band(int i) const { return bands[i]; }
    float glidingMix() const { return mix.value(); }
    float glidingLevel() const { return level.value(); }

protected:
    // The model's constructor ends with start().
    AcousticImagingFrame(const acousticbody::BodySet& set, Playing playing, bool seventhType);

    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;
    std::wstring customText(int index, float value) override;

private:
    void selectType(float x);

    const acousticbody::BodySet& set;
    const Playing playing;
    const bool seventhType;
    int typeCode = 0;
    float gain = 1.0f;
    Glide mix, level;    // the knobs' targets; they glide only in the gliding form
    FiltBiquad bands[3]; // low, middle, high
};
