#pragma once

#include "Common/Modulation/WahSection.h"
#include "Core/FxBase.h"

// Auto-wah: a band-pass section (Q 2) swept between a bottom and a top
// frequency by a raised-cosine oscillator, mixed with the dry signal. Rate
// and top glide per sample; the coefficients are recomputed every sample.
class FxAutoWah : public FxBase
{
public:
    enum Parameter
    {
        Rate,
        Top,
        Bottom,
        Mix,
        Count
    };

    FxAutoWah();

    // Glides, the oscillator and the filter states survive a power cycle; only
    // states broken by a non-finite sample are cleared.
    void reset() override;

    float bottomHz() const { return bottom; }
    float topHz() const { return top; }
    float topTargetHz() const { return topTarget; }
    float rateHz() const { return rate; }
    float rateTargetHz() const { return rateTarget; }
    int oscillatorCounter() const { return counter; }

protected:
    void applyParameter(int index, float value) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    void aimTop();

    float mix = 0.0f;
    float bottom = 200.0f;
    float rateTarget = 0.0f;
    float topTarget = 0.0f;
    // A new wah starts fast and high, gliding to its knobs.
    float rate = 10.0f;
    float top = 6500.0f;
    int counter = 0;
    wahsection::FloatSection section;
};
