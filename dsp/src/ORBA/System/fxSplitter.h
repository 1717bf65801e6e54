#pragma once

#include "Core/FxBase.h"
#include "Filters/FiltBiquad.h"

// Divides one signal into two paths, A and B: plainly (to A, to both or to
// B), by frequency (A above the crossover, B below) or by level (loud
// passages to A, quiet ones to B, moved over half a second). One instance
// serves both channels. With only two buffers (the engine's) there is no path
// B, and the input passes through unchanged.
class fxSplitter : public FxBase
{
public:
    enum Parameter
    {
        Mode = 0,
        Destination = 1,
        Crossover = 2,
        Threshold = 3,
        Count = 4
    };

    fxSplitter();

    void capability(FxCapability& cap) override { cap = FxCapabilityAllChannels; }
    void process(const ProcessParam& param) override;
    void process(float**, float**, int) override {}
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    // The crossover for a knob value in Hz (100 Hz at 0, about 1951 Hz at 1).
    static float crossoverHz(float x);

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;

private:
    enum class Split
    {
        Plain,
        ByFrequency,
        ByLevel
    };
    enum class Route
    {
        AOnly,
        Both,
        BOnly
    };

    void splitPlain(float* in, float* a, float* b, int n) const;
    void splitByLevel(const float* const* in, float* const* a, float* const* b, int channels, int n);

    Split split = Split::Plain;
    Route route = Route::BOnly;
    float thresholdGain = 1.0f;
    FiltBiquad highPass[2];
    FiltBiquad lowPass[2];
    // The level split's path-B weight and its detector envelope; both persist
    // across blocks, resets and mode changes.
    float weightB = 0.5f;
    float envelope = 0.5f;
    float attack = 0.0f;
    float release = 0.0f;
    float rampStep = 0.0f;
};
