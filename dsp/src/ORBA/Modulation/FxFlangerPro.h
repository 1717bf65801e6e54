#pragma once

#include "Fx/Modulation/FirstGenModulationFrame.h"
#include "Fx/Modulation/SweptFlangerPair.h"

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
    void reset() override { pair.clear(); }
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    float rateTarget() const { return pair.rate.targetValue(); }
    float centre() const { return settings.centre; }
    float swingTarget() const { return pair.swing.targetValue(); }
    float swingNow() const { return pair.swing.value(); }

protected:
    void applyParameter(int index, float x) override;
    void prepareForRate() override { pair.clear(); }

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override
    {
        pair.process(in, out, n, stereo, settings);
    }
    void applyDepth(float x);

    SweptFlangerPair pair;
    SweptFlangerPair::Settings settings;
};
