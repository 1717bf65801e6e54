#pragma once

#include "Common/Modulation/FamilyGlides.h"
#include "Common/Modulation/SweptDelay.h"
#include "Core/Glide.h"

// The vibrato of the family: one swept line whose rate starts at 5 Hz and
// glides onto its knob within a few hundred samples, and whose swing opens
// from 0.
class VibratoVoice
{
public:
    VibratoVoice()
    {
        familyglides::startRate(rate, familyglides::kVibratoStartHz);
        familyglides::startSwing(swing);
    }

    void setRate(float hz) { rate.setTarget(hz); }
    void setSwing(float samples) { swing.setTarget(samples); }
    void setCentre(float samples) { centre = samples; }

    // The glides step, then the wet sample of x.
    float wet(float x)
    {
        const float hz = rate.step();
        const float s = swing.step();
        return line.run(x, centre, s, hz);
    }

    void reset() { line.reset(); }

    float rateNow() const { return rate.value(); }
    float swingTarget() const { return swing.targetValue(); }
    float centreDelay() const { return centre; }

private:
    SweptDelay line{kLineSamples};
    Glide rate;
    Glide swing;
    float centre = 0.0f;

    static constexpr int kLineSamples = 10000;
};
