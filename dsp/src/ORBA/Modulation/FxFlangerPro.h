#pragma once

#include "Core/Glide.h"
#include "Fx/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/SnappingGlide.h"
#include "Fx/Modulation/SweptDelay.h"

// Five-knob flanger: a cosine sweep around a 0.1 .. 4.1 ms delay, its swing
// capped at the delay and at 4 ms, feedback up to 1 (bounded by the soft
// loop clip) and a fixed wet share of 0.7 added ("Even") or subtracted
// ("Odd"). Both channels sweep in phase on their own one-second lines; the
// second uses the glided values the first leaves at the end of the block.
class FxFlangerPro : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Rate,
        Depth,
        Delay,
        Feedback,
        Polarity,
        Count
    };

    FxFlangerPro();
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    float rateTarget() const { return rateGlide.targetValue(); }
    float centre() const { return centreSamples; }
    float swingTarget() const { return depthGlide.targetValue(); }
    float swingNow() const { return depthGlide.value(); }

protected:
    void applyParameter(int index, float x) override;
    void prepareForRate() override;

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override;
    void applyDepth(float x);

    static constexpr int kLineSamples = 44100;

    SweptDelay lines[2] = {SweptDelay{kLineSamples}, SweptDelay{kLineSamples}};
    Glide rateGlide;
    Glide wetGlide;
    SnappingGlide depthGlide;
    float centreSamples = 0.0f;
    float feedback = 0.0f;
    bool odd = false;
    float lastWet[2] = {0.0f, 0.0f};
};
