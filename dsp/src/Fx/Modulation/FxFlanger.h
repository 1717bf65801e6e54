#pragma once

#include "Fx/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/SweptFlangerPair.h"

// Two-channel flanger: a one-second line per channel with a fixed feedback
// of 0.6, a linear rate knob and a glided mix; the channels sweep in
// opposite directions. The swing snaps onto its knob once the glide is
// within 1e-5 samples of it.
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
    void reset() override { pair.clear(); }

    float centre() const { return settings.centre; }
    float swingNow() const { return pair.swing.value(); }
    float swingTarget() const { return pair.swing.targetValue(); }

    static constexpr float kFeedback = 0.6f;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float x) override;

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override
    {
        pair.process(in, out, n, stereo, settings);
    }

    SweptFlangerPair pair;
    SweptFlangerPair::Settings settings;
};
