#pragma once

#include "Core/Glide.h"
#include "Fx/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/SnappingGlide.h"
#include "Fx/Modulation/SweptDelay.h"

// Stereo flanger: a one-second line per channel swept by a cosine around a
// fixed 4.1 ms, a fixed feedback of 0.6 and a glided mix added to the dry
// signal. Both channels sweep in phase; the second channel uses the glided
// values the first one leaves at the end of the block. A one-channel block
// writes output 0 only.
class FxFlangerStereo : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Rate,
        Mix,
        Depth,
        Count
    };

    FxFlangerStereo();
    void reset() override;

    float centre() const { return centreSamples; }
    float rateNow() const { return rateGlide.value(); }
    float swingNow() const { return depthGlide.value(); }
    float mixNow() const { return mixGlide.value(); }

    static constexpr float kFeedback = 0.6f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override;

    static constexpr int kLineSamples = 44100;

    SweptDelay lines[2] = {SweptDelay{kLineSamples}, SweptDelay{kLineSamples}};
    Glide rateGlide;
    Glide mixGlide;
    SnappingGlide depthGlide;
    float centreSamples = 0.0f;
    float lastWet[2] = {0.0f, 0.0f};
};
