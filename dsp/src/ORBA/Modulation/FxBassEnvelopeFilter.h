#pragma once

#include "Common/Modulation/WahSection.h"
#include "Core/FxBase.h"

// Envelope filter for bass: a resonant low-, band- or high-pass section sweeps
// up from 200 Hz with the envelope of the input (scaled by the sensitivity),
// blended with the dry signal by the level; the fourth mode adds the band-pass
// to the full dry signal. The switches are coded as trunc(10 x) of their
// knobs; the coefficients are recomputed every sample.
class FxBassEnvelopeFilter : public FxBase
{
public:
    enum Parameter
    {
        Level,
        Mode,
        Direction,
        Range,
        Resonance,
        Sensitivity,
        SensitivitySwitch,
        Count
    };

    // The mode codes with a behaviour of their own; any other code is a high-pass.
    static constexpr int kLowPassCode = 3;
    static constexpr int kBandPassCode = 4;
    static constexpr int kHighPassCode = 6;
    static constexpr int kBandPassOverDryCode = 7;

    FxBassEnvelopeFilter();

    // The envelope, the glides and the filter states survive a power cycle;
    // only states broken by a non-finite sample are cleared.
    void reset() override;
    TypeAndValueList getParameterTypeAndValueList(int index) override;

    int modeCode() const { return mode; }
    float resonance() const { return q; }
    float sweepHighHz() const { return highHz; }
    float sensitivityNow() const { return sensitivity; }
    float envelope() const { return env; }
    // The section's centre for the envelope and sensitivity as they stand.
    float centreHz() const;

protected:
    void prepareForRate() override;
    void applyParameter(int index, float value) override;
    std::wstring customText(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    float levelTarget = 0.0f, level = 0.0f;
    float sensitivityTarget = 0.0f, sensitivity = 0.0f;
    int mode = kLowPassCode;
    bool falling = false; // direction code 4: the centre falls as the envelope grows
    bool sensitivityOn = false;
    float q = 1.0f;
    float highHz = 2000.0f;
    float attack = 0.0f, release = 0.0f;
    float env = 0.0f;
    wahsection::FloatSection section;
};
