#pragma once

#include "Fx/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/SweptFlangerPair.h"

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
    void reset() override { pair.clear(); }

    float centre() const { return settings.centre; }
    float rateNow() const { return pair.rate.value(); }
    float swingNow() const { return pair.swing.value(); }
    float mixNow() const { return pair.mix.value(); }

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
