#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Common/Modulation/SweptDelay.h"
#include "Core/Glide.h"

// The first-generation stereo choruses: each channel adds M times its own
// swept line to the dry input, the right channel sweeping in opposite phase
// (C - Ds cos where the left has C + Ds cos). Rate and depth glide in the
// left loop only; the right loop uses the values the left one left.
class ChorusFrame : public FirstGenModulationFrame
{
public:
    void reset() override;

    float centre() const { return centreSamples; }
    float swingNow() const { return depthGlide.value(); }
    float rateNow() const { return rateGlide.value(); }
    const SweptDelay& channel(int c) const { return c == 0 ? left : right; }

protected:
    ChorusFrame(const ParameterRow* table, int count);

    // The rate knob on the audio taper, lowHz + span a(x).
    void setRateKnob(float x, double span, double lowHz);
    void setSwing(float samples) { depthGlide.setTarget(samples); }
    void setMix(float m) { mix = m; }

    // Lines cleared and the centre taken at the running rate; a member with
    // designs of its own calls this first.
    void prepareForRate() override;
    // Runs after each channel's loop over its output (the member's filters).
    virtual void finishChannel(int channel, float* out, int n);

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) final;

    SweptDelay left{kLineSamples};
    SweptDelay right{kLineSamples};
    Glide rateGlide;
    Glide depthGlide;
    float centreSamples = 0.0f;
    float mix = 0.0f;

    static constexpr int kLineSamples = 10000;
};
