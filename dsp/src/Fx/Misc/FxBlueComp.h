#pragma once

#include "Common/BlueCompFrame.h"
#include "Core/Glide.h"
#include "Tables/Taper.h"

// First-generation blue compressor: a linear-domain law of ratio 5 whose
// make-up gain follows the threshold, then the tone shelf and an
// audio-taper level.
class FxBlueComp : public BlueCompFrame
{
public:
    FxBlueComp();

    float threshold() const { return smoothedThreshold.targetValue(); }
    float makeUpGain() const { return makeUp; }
    const Taper& levelTaper() const { return taper; }

protected:
    void applyLevel(float knob) override;
    void applyThreshold(float knob) override;
    void processChannel(float* in, float* out, int samples) override;

private:
    Glide smoothedThreshold; // linear, from 0
    float makeUp = 1.0f;
    Taper taper;
};
