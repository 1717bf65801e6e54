#pragma once

#include "Common/Modulation/FirstGenModulationFrame.h"
#include "Common/Modulation/SweptFlangerPair.h"

// The frame of the flangers that serve a stereo pair on two swept lines:
// the variant sets the pair's glides and settings from its knobs.
class SweptFlangerFrame : public FirstGenModulationFrame
{
public:
    void reset() override { pair.reset(); }

    float centre() const { return settings.centre; }
    float rateNow() const { return pair.rate.value(); }
    float rateTarget() const { return pair.rate.targetValue(); }
    float mixNow() const { return pair.mix.value(); }
    float swingNow() const { return pair.swing.value(); }
    float swingTarget() const { return pair.swing.targetValue(); }

protected:
    SweptFlangerFrame(const ParameterRow* table, int count) : FirstGenModulationFrame(table, count, Channels::Pair) {}

    SweptFlangerPair pair;
    SweptFlangerPair::Settings settings;

private:
    void processPair(float* const* in, float* const* out, int n, bool stereo) override
    {
        pair.process(in, out, n, stereo, settings);
    }
};
