#pragma once

#include "Common/Modulation/ModulationModelFrame.h"
#include "ORBA/Modulation/stereoChorusCore.h"

// Electro-Harmonix Small Clone: two cosine-swept lines of two voices each
// (22/24 ms and 12/14 ms) on the chorus core, with a fixed width of
// +-4.8 dB, each line sent 60 % to the opposite side, a wet share of 0.9 and
// the whole doubled. The second line runs at a tenth of the rate. One
// instance serves one or two channels.
class FxSmallCloneChorus : public ModulationModelFrame
{
public:
    enum Parameter
    {
        Rate,
        Depth,
        Count
    };

    FxSmallCloneChorus();

    // Clears both lines.
    void reset() override { core.reset(); }

    const stereoChorusCore& chorusCore() const { return core; }

protected:
    void prepareForRate() override { core.setSampleRate(sampleRate); }
    void applyParameter(int index, float x) override;
    void processPair(float* const* in, float* const* out, int n, int channels) override;

private:
    stereoChorusCore core;
};
