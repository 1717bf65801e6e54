#pragma once

#include "Core/Glide.h"
#include "Fx/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/SnappingGlide.h"
#include "Fx/Modulation/SweptDelay.h"

// Two-channel flanger: a one-second line per channel with a fixed feedback
// of 0.6, a linear rate knob and a glided mix. The swing snaps onto its knob
// once the glide is within 1e-5 samples of it.
class FxFlanger : public FirstGenModulationFrame
{
public:
    enum Parameter
    {
        Rate,
        Mix,
        Depth,
        Count
    };

    FxFlanger();
    void reset() override;

    float centre() const { return centreSamples; }
    float swingNow() const { return depthGlide.value(); }
    float swingTarget() const { return depthGlide.targetValue(); }

    static constexpr float kFeedback = 0.6f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override;

    SweptDelay left{kLineSamples};
    SweptDelay right{kLineSamples};
    Glide rateGlide;
    Glide mixGlide;
    SnappingGlide depthGlide;
    float centreSamples = 0.0f;
    float lastWet[2] = {0.0f, 0.0f};

    static constexpr int kLineSamples = 44100;
};
